#include "hero/ControlHints.h"

#include "enemies/HeliController.h"
#include "enemies/TankController.h"
#include "flow/GlobalScripts.h"
#include "hero/HandPickUp.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"

#include <array>

namespace {
struct Step {
    const char* key;
    const char* line;
};
// In the order a new player meets them; the throw needs a car in the hand first. The rockets come
// when there is something to fire at, whichever hint would be next.
constexpr std::array<Step, 7> k_steps{{
    {"move", "Drag the stick to stomp around"},
    {"jump", "Tap JUMP to leap"},
    {"punch", "Tap PUNCH to smash"},
    {"kick", "Walk up to a car and KICK it flying"},
    {"pick", "Walk up to a car and tap PICK to lift it"},
    {"throw", "Now tap THROW to hurl it!"},
    {"rockets", "Hold PUNCH while standing to fire rockets"},
}};
constexpr int k_throw = 5;
constexpr int k_rockets = 6;
constexpr float k_target_look_every = 0.25f; // seconds

bool learned(int i) {
    return Prefs::is_open() &&
           Prefs::get_int(ControlHints::pref_key(k_steps[static_cast<std::size_t>(i)].key)) == 1;
}
} // namespace

std::string ControlHints::Showing() const {
    return step_ >= 0 ? k_steps[static_cast<std::size_t>(step_)].key : "";
}

HandPickUp* ControlHints::hand() const {
    GameObject* hero = player.try_get();
    return hero ? hero->get_component_in_children<HandPickUp>() : nullptr;
}

void ControlHints::start() {
    active_ = GlobalScripts::CurrLevelIndex == level;
    upcoming_ = next_after(-1);
    next_at_ = first_delay;
    hide();
}

int ControlHints::next_after(int i) const {
    for (int k = i + 1; k < k_rockets; ++k) {
        if (!learned(k)) return k;
    }
    return static_cast<int>(k_steps.size());
}

bool ControlHints::rocket_target_in_view() const {
    const GameObject* hero = player.try_get();
    if (!hero) return false;
    const Vec3 from = hero->transform().position();
    const Camera* camera = Camera::main();
    auto in_view = [&](const GameObject& g) {
        const Vec3 at = g.transform().position();
        if (glm::distance(from, at) > rocket_range) return false;
        if (!camera) return true;
        const Vec3 look = at - camera->transform().position();
        return glm::dot(look, camera->transform().forward()) > 0.0f;
    };
    for (const TankController* t : scene().find_objects_of_type<TankController>())
        if (in_view(t->game_object())) return true;
    for (const HeliController* h : scene().find_objects_of_type<HeliController>())
        if (in_view(h->game_object())) return true;
    return false;
}

void ControlHints::show(int i) {
    step_ = i;
    shown_at_ = played_;
    if (GameObject* hero = player.try_get()) walk_from_ = hero->transform().position();
    if (Label* line = text.try_get()) line->set_text(k_steps[static_cast<std::size_t>(i)].line);
    if (GameObject* back = panel.try_get()) back->set_active(true);
}

void ControlHints::hide() {
    step_ = -1;
    if (Label* line = text.try_get()) line->set_text("");
    if (GameObject* back = panel.try_get()) back->set_active(false);
}

bool ControlHints::done(int i) {
    switch (i) {
    case 0: {
        const GameObject* hero = player.try_get();
        if (!hero) return false;
        const Vec3 d = hero->transform().position() - walk_from_;
        return d.x * d.x + d.z * d.z >= walk_distance * walk_distance;
    }
    case 1:
        return VirtualInput::button_down("Jump");
    case 2:
        return VirtualInput::button_down("GroundPunch");
    case 3:
        return VirtualInput::button_down("kick");
    case 4: {
        const HandPickUp* h = hand();
        return h && h->Car;
    }
    default:
        return false; // the throw: see update
    }
}

void ControlHints::update() {
    // The level waits, with time stopped, for its play button; so do the hints.
    if (!active_ || Time::delta_time() <= 0.0f) return;
    played_ += Time::delta_time();
    const HandPickUp* h = hand();
    const bool holding = h && h->Car;
    const bool thrown = held_ && !holding;
    held_ = holding;
    punch_held_ = VirtualInput::button("GroundPunch") ? punch_held_ + Time::delta_time() : 0.0f;

    if (step_ == k_rockets) {
        if (punch_held_ >= rocket_hold) {
            if (Prefs::is_open()) Prefs::set_int(pref_key(k_steps[k_rockets].key), 1);
            next_at_ = played_ + pause;
            hide();
        } else if (played_ - shown_at_ >= give_up_after) {
            // Not tried: it comes back with the next target in view, after a while.
            next_at_ = played_ + pause;
            next_target_look_ = played_ + give_up_after;
            hide();
        }
        return;
    }
    // Between two hints, a target in reach brings the rocket hint (the throw's hint waits).
    if (step_ < 0 && !learned(k_rockets) && played_ >= next_at_ && played_ >= next_target_look_) {
        next_target_look_ = played_ + k_target_look_every;
        if (rocket_target_in_view()) {
            show(k_rockets);
            return;
        }
    }

    if (step_ >= 0) {
        const bool did = step_ == k_throw ? thrown : done(step_);
        if (did) {
            if (Prefs::is_open()) Prefs::set_int(pref_key(k_steps[static_cast<std::size_t>(step_)].key), 1);
            upcoming_ = next_after(step_);
            next_at_ = played_ + pause;
            hide();
        } else if (step_ == k_throw && !holding) {
            // The car went out of the hand some other way: wait for the next grab.
            upcoming_ = step_;
            hide();
        } else if (played_ - shown_at_ >= give_up_after && step_ != k_throw) {
            // Not done in time: on to the next one; this one comes back in a later game.
            upcoming_ = next_after(step_);
            next_at_ = played_ + pause;
            hide();
        }
        return;
    }
    if (upcoming_ >= static_cast<int>(k_steps.size()) || played_ < next_at_) return;
    if (const Label* other = wait_for.try_get(); other && !other->text.empty()) return;
    // The throw is taught with a car in the hand; the others start only within the first minute.
    if (upcoming_ == k_throw) {
        if (holding) show(upcoming_);
        return;
    }
    if (played_ <= window) show(upcoming_);
}
