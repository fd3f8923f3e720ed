#include "enemies/FightingPed.h"

#include "damage/DamageManager.h"
#include "damage/StairDismount.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/KitPool.h"
#include "platform/physics/Collider.h"

#include <cmath>

namespace {
/// Where each attack lands: its animation state and the normalised time it must pass.
struct Landing {
    const char* state;
    float after;
};
constexpr Landing k_landings[] = {{"Kick", 0.48f}, {"Toppunch", 0.68f}, {"kbgroundattack", 0.4f}};
} // namespace

void FightingPed::start() {
    // The ground-hit effects of a street fight, made ahead: each lives 2 s, and the street's
    // fighters, the hero and the helicopters share the template, so a few cover every landing.
    if (GroundImact) scene().extension<KitPool>().prepare(GroundImact.get(), k_prepared_impacts);
    // The hero's ragdoll double and its camera wait switched off until a blow lands; their
    // set-up (the parts' marks, rest pose, animator, bodies) is done now, not in that frame.
    if (GameObject* d = Ragdollplayer.try_get()) scene().extension<KitPool>().wake_ahead(*d);
    if (GameObject* cam = ragdollcam.try_get()) scene().extension<KitPool>().wake_ahead(*cam);
    animator_ = Ref<Animator>(get_component<Animator>());
    checkplayerinrange = true;
    effectonetime = true;
    YPrevAngle = heading();
}

float FightingPed::heading() const {
    return transform().euler_angles().y;
}

void FightingPed::update() {
    GameObject& target = *Target;
    NavMeshAgent& agent = *navAgent;
    Animator* anim = animator_.try_get();

    distance = glm::length(target.transform().position() - transform().position());
    if (!agent.enabled()) agent.set_enabled(true);
    agent.set_destination(target.transform().position());
    if (anim)
        anim->set_float("speed", agent.speed() > 0.0f ? glm::length(agent.velocity()) / agent.speed() : 0.0f);

    // A hero switched off while the player plays another form is out of the fight: the fighter
    // neither hurts nor knocks down what is not in the street (it keeps walking to where the
    // hero was).
    // The agent halts as it reaches its stopping distance, a hair beyond it as often as not: next to
    // a hero that stands still the fighter would stand just out of its own range for good, never
    // attacking, or attacking on the odd frame and never landing. Arrived counts as in range.
    const bool in_range =
        distance <= agent.stopping_distance + k_arrival_slack && target.active_in_hierarchy();
    if (in_range) UpdateRotation();
    canPunch = in_range;
    if (anim) anim->set_bool("canPunch", canPunch);

    m_Yaw = math::delta_angle(YPrevAngle, heading());
    if (anim) anim->set_float("yaw", m_Yaw);

    if (!canPunch) {
        punch = false;
    } else if (rate > punchRate) {
        effectonetime = true;
        rate = 0.0f;
        punch = true;
        if (BoxCollider* hand = HandCollider.try_get()) hand->set_enabled(true);
    } else {
        rate += Time::delta_time();
        if (anim && lands_now(*anim)) land();
    }

    if (punch && anim && anim->get_current_state_info(0).is_name("Firststate")) {
        temphitnumber = Random::range(1, 4);
        anim->set_integer("hitnumber", temphitnumber);
        invoke("numbertozero", 0.4f);
        DamageManager* hero = target.get_component<DamageManager>();
        if (!hero) hero = target.get_component_in_parent<DamageManager>();
        if (hero) hero->ApplyDamage(k_damage);
        punch = false;
    }
    YPrevAngle = heading();
}

bool FightingPed::lands_now(const Animator& animator) const {
    if (!effectonetime || temphitnumber < 1 || temphitnumber > 3) return false;
    const Landing& l = k_landings[temphitnumber - 1];
    const AnimatorStateInfo info = animator.get_current_state_info(0);
    return info.is_name(l.state) && info.normalized_time > l.after;
}

void FightingPed::land() {
    effectonetime = false;
    if (GroundImact) {
        const Vec3 at = PunchImpactPosition->transform().position() + Vec3(0.0f, 0.7f, 0.0f);
        // The effect pool's copy goes back after 2 s, as a clone would be removed.
        scene().extension<KitPool>().spawn_effect(GroundImact.get(), at, math::identity(), 2.0f);
    }
    applyragdollonplayer();
    invoke("backrealplayer", 7.0f);
}

void FightingPed::applyragdollonplayer() {
    if (!checkplayerinrange) return;
    GameObject& double_ = *Ragdollplayer;
    GameObject& target = *Target;
    // Another form in the reach volume (it carries the player's tag too) is not the hero: the
    // switched-off hero is not laid down as its double nor brought back into the street.
    if (!target.active_self()) return;
    if (double_.active_self()) {
        // The hero already lies as its double (another fighter's attack landed first): it is not
        // knocked down again. Moving the double to the hero's hidden body now would drag its
        // limp limbs along by as far as they were flung, into a wall or past the city's ground,
        // and the hero comes back where the double lies.
        punchRate = 10.0f;
        checkplayerinrange = false;
        return;
    }
    double_.set_active(true);
    target.set_active(true);
    targetbrute->set_active(false);
    // This knockdown is this fighter's to end, 7 s after the blow that laid the hero down: an
    // earlier landing's restoration still pending would cut it short.
    cancel_invoke("backrealplayer");
    laid_down_ = true;
    double_.transform().set_position(target.transform().position());
    double_.transform().set_euler_angles(target.transform().euler_angles());
    ragdollcam->set_active(true);
    punchRate = 10.0f;
    // The double is flung along the fighter's facing.
    if (StairDismount* knock = double_.get_component<StairDismount>()) knock->do_Ragdoll(transform(), 4.0f);
    checkplayerinrange = false;
}

void FightingPed::backrealplayer() {
    punchRate = 7.0f;
    rate = 0.0f;
    // Only a hero this fighter laid down, still lying as its double, is brought back. A landing
    // that found the hero out of reach, or already down under another fighter's blow, moved
    // nothing: putting the hero where the double last lay would pull it back across the street.
    const bool lying = laid_down_ && Ragdollplayer->active_self();
    laid_down_ = false;
    if (!lying) return;
    GameObject& double_ = *Ragdollplayer;
    GameObject& target = *Target;
    if (!target.active_self()) {
        // The player changed form while the hero lay as its double: the double goes, the body is
        // whole again for the way back, and the hero stays off until the player changes back
        // (switching him on here would put a second, unplayed hero in the street).
        double_.set_active(false);
        ragdollcam->set_active(false);
        targetbrute->set_active(true);
        return;
    }
    target.transform().set_position(double_.transform().position());
    target.transform().set_euler_angles(double_.transform().euler_angles());
    double_.set_active(false);
    ragdollcam->set_active(false);
    target.set_active(true);
    targetbrute->set_active(true);
}

void FightingPed::numbertozero() {
    if (Animator* anim = animator_.try_get()) anim->set_integer("hitnumber", 0);
}

void FightingPed::UpdateRotation() {
    const Vec3 to = Target->transform().position() - transform().position();
    if (to.x == 0.0f && to.z == 0.0f) return;
    const float want = std::atan2(to.x, to.z) * math::k_rad_to_deg;
    const Vec3 e = transform().euler_angles();
    // Linear angle interpolation along the shorter arc, the factor clamped to 0..1.
    const float t = math::clamp01(6.0f * Time::delta_time());
    transform().set_euler_angles(Vec3(e.x, e.y + math::delta_angle(e.y, want) * t, e.z));
}

void FightingPed::on_trigger_stay(Collider& other) {
    if (other.game_object().compare_tag("Player")) checkplayerinrange = true;
}

void FightingPed::on_trigger_exit(Collider& other) {
    if (other.game_object().compare_tag("Player")) checkplayerinrange = false;
}
