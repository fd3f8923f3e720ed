#include "app/bot/BotFighter.h"

#include "platform/core/Scene.h"
#include "platform/input/PointerLook.h"
#include "platform/input/VirtualInput.h"

#include "platform/core/GameObject.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {
constexpr float k_rocket_min = 7.0f;       // metres: nearer, the blast would reach the hero
constexpr float k_rocket_max = 70.0f;      // metres: well within the rocket's reach
constexpr float k_shot_min = 9.0f;         // metres: a rocket's blast stays clear of the hero
constexpr float k_car_shot_max = 40.0f;    // metres: a driving car is still where it was aimed at
constexpr float k_kick_reach = 4.5f;       // metres
constexpr float k_kick_cone = 0.8f;        // cosine
constexpr float k_kick_every = 0.9f;       // seconds between kicks
constexpr float k_pick_reach = 8.0f;       // metres: the pick button is offered nearer than this
constexpr float k_throw_cone = 0.94f;      // cosine: facing the enemy well enough to throw
constexpr float k_tap_every = 0.5f;        // seconds between taps on action buttons
constexpr float k_stand_off_ground = 2.5f; // metres from a ground enemy's middle
constexpr float k_sprint_beyond = 35.0f;   // metres
constexpr float k_stuck_window = 2.0f;     // seconds
constexpr float k_stuck_distance = 0.8f;   // metres covered in the window, or stuck
constexpr float k_detour_time = 1.2f;      // seconds of walking sideways round an obstacle
constexpr float k_low_health = 0.35f;      // of the health bar: weave under fire below this
constexpr float k_weave_every = 1.3f;      // seconds on one side
constexpr float k_gun_height = 4.3f;       // metres: the shoulder gun above the hero's feet
constexpr float k_aim_reach = 100.0f;      // metres: how far along the view the gun aims
constexpr float k_look_gain = 3.0f;        // drag rate per radian off the mark
constexpr float k_on_mark = 0.04f;         // radians: close enough to fire
constexpr float k_fire_patience = 4.0f;    // seconds of firing at one target before closing in
constexpr float k_close_in_time = 3.0f;    // seconds of walking in without firing
// A tank's gun reaches 30 m and the tank stops to aim at about 40 m: stay just outside its
// reach (getting out of it at a run, weaving) and fire the rockets from there.
constexpr float k_tank_keep_off = 31.0f; // metres: nearer, get away ...
constexpr float k_tank_clear = 34.0f;    // metres: ... until this far
constexpr float k_tank_close_to = 48.0f; // metres: farther, walk in
constexpr float k_strafe_every = 2.5f;   // seconds on one side
// Holding out once the goal is met: get away from every gun within this reach.
constexpr float k_hold_out_reach = 50.0f; // metres
constexpr float k_hold_out_change = 0.5f; // of the health bar: below, change into the dragon
// The dragon: the hero turns into it once his health runs this low (the dragon has its own).
constexpr float k_dragon_at = 0.09f; // of the health bar
// Its breath bends down steeply from the head and burns what stands a few metres in front.
constexpr float k_breath_from = 4.5f;           // metres from a target's middle: nearer, under the chin
constexpr float k_breath_back_to = 5.5f;        // metres: stepping back from under the chin until this far
constexpr float k_breath_to = 7.0f;             // metres: farther, the flames go into the street
constexpr float k_change_spot_clear = 20.0f;    // metres from where the hero changed: first get this far
constexpr float k_change_spot_keep_off = 12.0f; // metres: what stands nearer it is left alone
constexpr float k_dragon_patience = 10.0f;      // seconds after one target without a wreck
constexpr float k_give_up_time = 30.0f;         // seconds that target is left alone then
constexpr float k_breath_cone = 0.995f;         // cosine: facing it well enough to start a breath
constexpr float k_breath_keep = 0.97f;          // cosine: ... and to go on breathing
constexpr float k_turn_nudge = 0.05f;           // of a full push: turns the dragon on the spot
constexpr float k_breath_patience = 5.0f;       // seconds of breathing at one target before stepping aside
constexpr float k_breath_settle = 0.3f;         // seconds standing before the breath (it keeps its speed)
constexpr float k_dragon_aloft = 1.5f;          // metres above the ground: up in the air
constexpr float k_dragon_dash = 20.0f;          // metres: farther, dash along the view

float flat_distance(Vec3 a, Vec3 b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

Vec3 flat_direction(Vec3 from, Vec3 to) {
    Vec3 d(to.x - from.x, 0.0f, to.z - from.z);
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    return len > 1e-4f ? d / len : Vec3(0.0f);
}

float facing(const BotSight& sight, Vec3 to) {
    const Vec3 d = flat_direction(sight.hero_position, to);
    return d.x * sight.hero_forward.x + d.z * sight.hero_forward.z;
}
} // namespace

float BotFighter::random01() {
    // xorshift64*: the bot's own stream, so its choices do not touch the game's random source.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    return static_cast<float>((rng_ * 2685821657736338717ULL) >> 40) / static_cast<float>(1ULL << 24);
}

const BotSight::Thing* BotFighter::nearest(const std::vector<BotSight::Thing>& things, Vec3 from) const {
    const BotSight::Thing* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    for (const BotSight::Thing& t : things) {
        const float d = flat_distance(from, t.position);
        if (d < best_d) {
            best_d = d;
            best = &t;
        }
    }
    return best;
}

void BotFighter::walk(const BotSight& sight, Vec3 dir, float speed) {
    // The stick pushes along the camera's flattened view (up) and its right (sideways).
    float v = dir.x * sight.camera_forward.x + dir.z * sight.camera_forward.z;
    float h = dir.x * sight.camera_right.x + dir.z * sight.camera_right.z;
    const float big = std::max(std::fabs(h), std::fabs(v));
    if (!std::isfinite(big)) {
        finger_.stick(0.0f, 0.0f);
        return;
    }
    if (big > 1e-4f) {
        h = h / big * speed;
        v = v / big * speed;
    }
    finger_.stick(h, v);
}

void BotFighter::stop() {
    finger_.release_all();
    changed_form_ = false;
    left_change_spot_ = false;
    given_up_ = nullptr;
}

void BotFighter::hold_out(Scene& scene, const BotSight& sight) {
    if (std::getenv("MH_BOT_TRACE") && std::fmod(clock_, 1.0f) < 0.02f)
        std::fprintf(stderr, "bot hold t=%.2f kills=%d hp=%.2f dragon_btn=%d\n", clock_, sight.kills,
                     sight.health, BotSight::shown(scene, "DragonFormBtn") ? 1 : 0);
    finger_.hold("GroundPunch", false);
    const Vec3 me = sight.hero_position;
    // Short of health: the change takes the hero out of the fight while it plays, and the dragon
    // comes out with its own health, the safest way through.
    if (!changed_form_ && sight.health < k_hold_out_change && BotSight::shown(scene, "DragonFormBtn")) {
        finger_.hold("Sprint", false);
        finger_.stick(0.0f, 0.0f);
        if (BotFinger::tap(scene, "DragonFormBtn")) {
            changed_form_ = true;
            left_change_spot_ = false;
            change_spot_ = me;
        }
        return;
    }
    // Away from the guns about, the nearer the more.
    Vec3 away(0.0f);
    for (const BotSight::Thing& t : sight.enemies) {
        const float d = flat_distance(me, t.position);
        if (d > k_hold_out_reach) continue;
        away -= flat_direction(me, t.position) / std::max(d, 5.0f);
    }
    if (glm::length(away) < 1e-4f) {
        finger_.hold("Sprint", false);
        finger_.stick(0.0f, 0.0f);
        return;
    }
    away = round_obstacles(me, glm::normalize(away), true, !sight.dragon);
    aim_camera(sight, away);
    const float camera_ahead = away.x * sight.camera_forward.x + away.z * sight.camera_forward.z;
    finger_.hold("Sprint", camera_ahead > 0.95f);
    walk(sight, away, 1.0f);
}

float BotFighter::aim_camera(const BotSight& sight, Vec3 look) {
    // No way to look along (standing on the very spot): leave the view as it is.
    if (!(glm::length(look) > 1e-4f)) {
        VirtualInput::set_axis(PointerLook::k_axis_x, 0.0f);
        VirtualInput::set_axis(PointerLook::k_axis_y, 0.0f);
        return 0.0f;
    }
    look = glm::normalize(look);
    const Vec3 now = sight.camera_look;
    // Sideways: the angle between the flattened views, signed to the right.
    const float side = std::atan2(look.x * sight.camera_right.x + look.z * sight.camera_right.z,
                                  look.x * sight.camera_forward.x + look.z * sight.camera_forward.z);
    const float up = std::asin(std::clamp(look.y, -1.0f, 1.0f)) - std::asin(std::clamp(now.y, -1.0f, 1.0f));
    // A drag turns the view at up to its full rate; near the mark it slows down to settle.
    VirtualInput::set_axis(PointerLook::k_axis_x, std::clamp(side * k_look_gain, -1.0f, 1.0f));
    VirtualInput::set_axis(PointerLook::k_axis_y, std::clamp(up * k_look_gain, -1.0f, 1.0f));
    return std::sqrt(side * side + up * up);
}

Vec3 BotFighter::round_obstacles(Vec3 me, Vec3 dir, bool walking, bool jump) {
    // Stuck against a wall or a car: walk sideways round it for a moment, with a jump.
    if (clock_ >= check_at_) {
        if (walking && clock_ >= detour_until_ && flat_distance(me, check_position_) < k_stuck_distance) {
            detour_side_ = random01() < 0.5f ? -1.0f : 1.0f;
            detour_until_ = clock_ + k_detour_time;
            if (jump) finger_.press("Jump");
        }
        check_position_ = me;
        check_at_ = clock_ + k_stuck_window;
    }
    if (clock_ < detour_until_ && glm::length(dir) > 1e-4f)
        dir = glm::normalize(Vec3(dir.z, 0.0f, -dir.x) * detour_side_ + dir * 0.3f);
    return dir;
}

void BotFighter::play_dragon(const BotSight& sight, float dt) {
    finger_.hold("GroundPunch", false);
    const Vec3 me = sight.hero_position;
    // Its flames reach the street only from the ground: come down when up in the air.
    finger_.hold("Down", sight.height > k_dragon_aloft);
    // The tanks and helicopters go on firing at the spot where the hero changed: get well away
    // from it first, and leave what stands near it.
    if (flat_distance(me, change_spot_) >= k_change_spot_clear) left_change_spot_ = true;
    if (!left_change_spot_) {
        if (std::getenv("MH_BOT_TRACE") && std::fmod(clock_, 1.0f) < dt)
            std::fprintf(stderr, "bot dragon t=%.1f me=(%.1f,%.1f,%.1f) leaving the change spot, hp=%.2f\n",
                         clock_, me.x, me.y, me.z, sight.health);
        finger_.hold("Fire", false);
        Vec3 away = flat_direction(change_spot_, me);
        if (glm::length(away) < 0.5f) away = sight.hero_forward; // right on it: straight ahead
        // Stuck on the way (the dragon is long): a leap frees it, and it comes down again.
        away = round_obstacles(me, away, true, true);
        aim_camera(sight, away);
        const float camera_ahead = away.x * sight.camera_forward.x + away.z * sight.camera_forward.z;
        finger_.hold("Sprint", camera_ahead > 0.95f);
        walk(sight, away, 1.0f);
        dragon_still_since_ = clock_;
        return;
    }
    // The nearest thing on the ground worth a wreck: an enemy, else a car.
    const BotSight::Thing* target = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const std::vector<BotSight::Thing>* list : {&sight.enemies, &sight.cars}) {
        for (const BotSight::Thing& t : *list) {
            if (t.flying || flat_distance(t.position, change_spot_) < k_change_spot_keep_off) continue;
            if (t.object == given_up_ && clock_ < given_up_until_) continue;
            const float d = flat_distance(me, t.position);
            if (d < best) {
                best = d;
                target = &t;
            }
        }
        if (target) break;
    }
    if (!target) {
        finger_.hold("Fire", false);
        finger_.hold("Sprint", false);
        walk(sight, sight.camera_forward, 0.6f);
        return;
    }
    // Nothing burnt for a long while going after one target (it keeps out of reach, or the way
    // to it is blocked): leave it for a while.
    if (target->object != dragon_target_ || sight.kills != dragon_kills_) {
        dragon_target_ = target->object;
        dragon_kills_ = sight.kills;
        dragon_target_since_ = clock_;
    } else if (clock_ - dragon_target_since_ > k_dragon_patience) {
        given_up_ = target->object;
        given_up_until_ = clock_ + k_give_up_time;
        dragon_target_ = nullptr;
    }
    const Vec3 dir = flat_direction(me, target->position);
    aim_camera(sight, dir);
    const float ahead = facing(sight, target->position);
    if (std::getenv("MH_BOT_TRACE") && std::fmod(clock_, 1.0f) < dt) {
        std::fprintf(
            stderr, "bot dragon t=%.1f me=(%.1f,%.1f,%.1f) tgt=%s d=%.1f ahead=%.2f hp=%.2f kills=%d\n",
            clock_, me.x, me.y, me.z, target->object->name().c_str(), best, ahead, sight.health, sight.kills);
    }
    // Under the chin the flames pass over it: step back until it is in their reach again.
    if (best < k_breath_from) dragon_backing_ = true;
    if (dragon_backing_ && best > k_breath_back_to) dragon_backing_ = false;
    if (dragon_backing_) {
        finger_.hold("Fire", false);
        finger_.hold("Sprint", false);
        walk(sight, -dir, 0.6f);
        dragon_still_since_ = clock_;
        return;
    }
    // A policeman is a narrow mark: start the breath well lined up, and keep steering onto it.
    const bool breathe = best < k_breath_to &&
                         ahead > (fire_target_ == target->object ? k_breath_keep : k_breath_cone) &&
                         clock_ >= detour_until_;
    if (!breathe || target->object != fire_target_) {
        fire_target_ = breathe ? target->object : nullptr;
        fire_since_ = clock_;
    } else if (clock_ - fire_since_ > k_breath_patience) {
        // The flames do not finish it off from here: step aside and come at it again.
        detour_side_ = random01() < 0.5f ? -1.0f : 1.0f;
        detour_until_ = clock_ + k_detour_time;
        fire_target_ = nullptr;
    }
    if (breathe && fire_target_) {
        finger_.hold("Sprint", false);
        // While it breathes the dragon keeps its speed (none after the settle) but still turns.
        walk(sight, dir, k_turn_nudge);
        finger_.hold("Fire", clock_ - dragon_still_since_ > k_breath_settle);
        return;
    }
    finger_.hold("Fire", false);
    dragon_still_since_ = clock_;
    if (clock_ < detour_until_) {
        walk(sight, round_obstacles(me, dir, false, false), 0.6f);
        return;
    }
    if (best < k_breath_to) {
        // In reach but not in front: turn to it on the spot.
        finger_.hold("Sprint", false);
        walk(sight, dir, k_turn_nudge);
        return;
    }
    const Vec3 way = round_obstacles(me, dir, true, false);
    const float camera_ahead = way.x * sight.camera_forward.x + way.z * sight.camera_forward.z;
    finger_.hold("Sprint", best > k_dragon_dash && camera_ahead > 0.95f);
    walk(sight, way, best > k_breath_to + 3.0f ? 1.0f : 0.4f);
}

const BotSight::Thing* BotFighter::nearest_tank(const BotSight& sight) const {
    const BotSight::Thing* best = nullptr;
    float best_d = std::numeric_limits<float>::max();
    for (const BotSight::Thing& t : sight.enemies) {
        if (!t.grabbable || t.flying) continue;
        const float d = flat_distance(sight.hero_position, t.position);
        if (d < best_d) {
            best_d = d;
            best = &t;
        }
    }
    return best;
}

const BotSight::Thing* BotFighter::in_sights(Scene& scene, const BotSight& sight) const {
    // The nearest helicopter first (it hunts the hero and one rocket brings it down), else the
    // nearest tank, car or other enemy in clear view within the rockets' range.
    const Vec3 gun = sight.hero_position + Vec3(0.0f, k_gun_height, 0.0f);
    const BotSight::Thing* best = nullptr;
    float best_score = std::numeric_limits<float>::max();
    auto consider = [&](const BotSight::Thing& t, float max_range) {
        const float d = flat_distance(sight.hero_position, t.position);
        if (d < k_shot_min || d > max_range) return;
        const float score = t.flying ? d - 1000.0f : d;
        if (score >= best_score) return;
        if (!BotSight::in_view(scene, gun, t.position + Vec3(0.0f, 1.0f, 0.0f))) return;
        best = &t;
        best_score = score;
    };
    for (const BotSight::Thing& t : sight.enemies) consider(t, k_rocket_max);
    for (const BotSight::Thing& t : sight.cars) consider(t, k_car_shot_max);
    return best;
}

void BotFighter::play(Scene& scene, const BotSight& sight, float dt) {
    finger_.release_pressed();
    clock_ += dt;
    if (!sight.hero_seen) {
        finger_.release_all();
        return;
    }
    if (sight.goal > 0 && sight.kills >= sight.goal) {
        hold_out(scene, sight);
        return;
    }
    if (sight.dragon) {
        play_dragon(sight, dt);
        return;
    }
    // Nearly spent: go on as the dragon.
    if (!changed_form_ && sight.health < k_dragon_at && BotSight::shown(scene, "DragonFormBtn")) {
        finger_.hold("GroundPunch", false);
        finger_.hold("Sprint", false);
        finger_.stick(0.0f, 0.0f);
        if (BotFinger::tap(scene, "DragonFormBtn")) {
            changed_form_ = true;
            left_change_spot_ = false;
            change_spot_ = sight.hero_position;
        }
        return;
    }
    const Vec3 me = sight.hero_position;
    const BotSight::Thing* enemy = nearest(sight.enemies, me);

    // Holding a car or a tank: turn to the nearest enemy and throw it.
    if (BotSight::shown(scene, "CarThrowBtn")) {
        finger_.hold("GroundPunch", false);
        finger_.hold("Sprint", false);
        if (enemy) aim_camera(sight, flat_direction(me, enemy->position));
        if (enemy && facing(sight, enemy->position) < k_throw_cone) {
            walk(sight, flat_direction(me, enemy->position), 0.35f);
        } else {
            finger_.stick(0.0f, 0.0f);
            if (clock_ >= tap_ready_at_ && BotFinger::tap(scene, "CarThrowBtn"))
                tap_ready_at_ = clock_ + k_tap_every;
        }
        return;
    }

    // What to go for: what the rockets can reach from here, else the nearest enemy, else the
    // nearest car (cars count when wrecked). A helicopter overhead is swatted with the fists.
    const BotSight::Thing* shot = in_sights(scene, sight);
    if (enemy && enemy->flying && flat_distance(me, enemy->position) < k_rocket_min) shot = nullptr;
    const BotSight::Thing* target = shot ? shot : enemy ? enemy : nearest(sight.cars, me);
    if (!target) {
        finger_.hold("GroundPunch", false);
        finger_.hold("Sprint", false);
        aim_camera(sight, sight.camera_forward);
        // Nothing in sight: stroll on along the view.
        walk(sight, sight.camera_forward, 0.6f);
        return;
    }
    const float distance = flat_distance(me, target->position);
    const float ahead = facing(sight, target->position);
    if (std::getenv("MH_BOT_TRACE") && std::fmod(clock_, 1.0f) < dt) {
        std::fprintf(stderr,
                     "bot t=%.1f me=(%.1f,%.1f,%.1f) tgt=%s (%.1f,%.1f,%.1f) d=%.1f ahead=%.2f hp=%.2f "
                     "cam=(%.2f,%.2f,%.2f)\n",
                     clock_, me.x, me.y, me.z, target->object->name().c_str(), target->position.x,
                     target->position.y, target->position.z, distance, ahead, sight.health,
                     sight.camera_look.x, sight.camera_look.y, sight.camera_look.z);
    }

    // A tank within its gun's reach: the rockets only fly from a standing hero, so get out of
    // its reach first, at a run along the view (a tank right under the hand is picked instead).
    if (const BotSight::Thing* tank = nearest_tank(sight)) {
        const float tank_distance = flat_distance(me, tank->position);
        if (tank_distance > k_pick_reach &&
            (tank_distance < k_tank_keep_off || (escaping_ && tank_distance < k_tank_clear))) {
            escaping_ = true;
            if (clock_ >= strafe_flip_at_) {
                strafe_side_ = -strafe_side_;
                strafe_flip_at_ = clock_ + k_strafe_every * (0.7f + 0.6f * random01());
            }
            const Vec3 to = flat_direction(me, tank->position);
            Vec3 away = glm::normalize(Vec3(to.z, 0.0f, -to.x) * (0.5f * strafe_side_) - to);
            away = round_obstacles(me, away, true);
            aim_camera(sight, away);
            finger_.hold("GroundPunch", false);
            const float camera_ahead = away.x * sight.camera_forward.x + away.z * sight.camera_forward.z;
            finger_.hold("Sprint", camera_ahead > 0.95f);
            walk(sight, away, 1.0f);
            return;
        }
    }

    escaping_ = false;

    // The sights: the gun sits above the hero's shoulders and aims at a point far along the view,
    // so the view looks a little above the line from the gun to the target.
    Vec3 sights = target->position + Vec3(0.0f, 1.0f, 0.0f) - (me + Vec3(0.0f, k_gun_height, 0.0f));
    sights = glm::normalize(sights);
    sights.y += k_gun_height / k_aim_reach;
    const float off_mark = aim_camera(sight, sights);

    // A car or a tank under the hand: take the pick button when it is offered.
    if (target->grabbable && distance < k_pick_reach && BotSight::shown(scene, "CarPickBtn") &&
        clock_ >= tap_ready_at_) {
        finger_.stick(0.0f, 0.0f);
        finger_.hold("GroundPunch", false);
        if (BotFinger::tap(scene, "CarPickBtn")) {
            tap_ready_at_ = clock_ + k_tap_every;
            return;
        }
    }

    // Kick a car in reach in front. A tank is not walked up to: in kicking reach it is well
    // within its gun's, and two rockets from beyond that do more than four kicks.
    if (target->grabbable && target != enemy && distance < k_kick_reach && ahead > k_kick_cone &&
        clock_ >= kick_ready_at_) {
        finger_.press("kick");
        kick_ready_at_ = clock_ + k_kick_every;
    }

    // Rockets once the sights are on an enemy far enough off, with nothing in the way.
    const Vec3 gun = me + Vec3(0.0f, k_gun_height, 0.0f);
    bool fire = clock_ >= close_in_until_ && (target == enemy || target == shot) && distance > k_rocket_min &&
                distance < k_rocket_max && off_mark < k_on_mark &&
                BotSight::in_view(scene, gun, target->position + Vec3(0.0f, 1.0f, 0.0f));
    // Rockets that do not finish it off (they burst short, or it shrugs them off): close in.
    if (!fire || target->object != fire_target_) {
        fire_target_ = fire ? target->object : nullptr;
        fire_since_ = clock_;
    } else if (clock_ - fire_since_ > k_fire_patience) {
        if (target->grabbable && !target->flying) {
            // A tank: walking in would bring it within its reach; try another line instead.
            strafe_flip_at_ = clock_;
            fire_since_ = clock_;
        } else {
            close_in_until_ = clock_ + k_close_in_time;
            fire_target_ = nullptr;
            fire = false;
        }
    }
    finger_.hold("GroundPunch", fire);

    // Walk: into a helicopter (the fists swat it), up to a ground enemy or a car.
    Vec3 dir = flat_direction(me, target->position);
    const float stand_off = target->flying ? 0.0f : k_stand_off_ground;
    float speed = distance > stand_off ? 1.0f : 0.0f;
    if (speed == 0.0f && ahead < k_kick_cone) speed = 0.3f; // turn to face it
    // A tank outside its gun's reach: stand and fire from there.
    if (target == enemy && target->grabbable && !target->flying && distance < k_tank_close_to)
        speed = ahead < k_kick_cone ? 0.3f : 0.0f;
    if (sight.health < k_low_health && distance > 10.0f) {
        // Under fire with little health left: weave from side to side on the way in.
        if (clock_ >= weave_flip_at_) {
            weave_side_ = -weave_side_;
            weave_flip_at_ = clock_ + k_weave_every * (0.7f + 0.6f * random01());
        }
        dir = glm::normalize(dir + Vec3(dir.z, 0.0f, -dir.x) * (0.6f * weave_side_));
    }

    // The rockets fly from a standing hero; a helicopter is walked into all the same (the fists
    // swat it when the rockets miss).
    if (fire && !target->flying) speed = 0.0f;
    dir = round_obstacles(me, dir, speed > 0.5f && !fire);

    const float camera_ahead = dir.x * sight.camera_forward.x + dir.z * sight.camera_forward.z;
    finger_.hold("Sprint", distance > k_sprint_beyond && camera_ahead > 0.95f && !fire);
    if (speed > 0.0f) {
        walk(sight, dir, speed);
    } else {
        finger_.stick(0.0f, 0.0f);
    }
}
