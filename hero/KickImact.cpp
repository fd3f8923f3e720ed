// What a kick does to what it touches, and when the kick volume closes.
#include "hero/KickImact.h"

#include "damage/DamageManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

void KickImact::CloseVolume() {
    if (BoxCollider* volume = get_component<BoxCollider>()) volume->set_enabled(false);
}

void KickImact::Launch(Rigidbody& body, Vec3 push) {
    // The velocity change the push gives over one step, split into along the ground and up.
    Vec3 change = push * (Time::fixed_delta_time() / body.mass());
    Vec3 ground(change.x, 0.0f, change.z);
    const float speed = glm::length(ground);
    if (speed > k_max_kick_speed) ground *= k_max_kick_speed / speed;
    change = Vec3(ground.x, std::clamp(change.y, -k_max_kick_lift, k_max_kick_lift), ground.z);
    body.add_force(change, ForceMode::VelocityChange);
}

void KickImact::update() {
    Animator* anim = transform().root().game_object().get_component<Animator>();
    if (!anim) return;
    const AnimatorStateInfo base = anim->get_current_state_info(0);
    if (base.is_name("KB_p_MidKickFront_R") && base.normalized_time > k_close_moment) CloseVolume();
}

void KickImact::on_trigger_enter(Collider& other) {
    // Colliders entering in the same step as the first hit come after it: one hit per kick.
    const BoxCollider* volume = get_component<BoxCollider>();
    if (volume && !volume->enabled()) return;
    GameObject& target = other.game_object();
    Rigidbody* body = other.attached_rigidbody();
    if (!body) return;
    const Transform& hero = transform().root();
    const Vec3 spin_axis = target.transform().forward();
    if (target.compare_tag("TrafficCar")) {
        // A driven car's driver would steer the push away: the car becomes physics' alone.
        if (TrafficDriver* driver = body->game_object().get_component<TrafficDriver>()) driver->let_go();
        Launch(*body, hero.forward() * k_traffic_forward_force + hero.up() * k_traffic_up_force);
        body->add_relative_torque(spin_axis * k_traffic_torque, ForceMode::Force);
    } else if (target.compare_tag("PoliceCar")) {
        body->set_is_kinematic(false);
        body->set_use_gravity(true);
        Launch(*body, hero.forward() * k_police_forward_force + hero.up() * k_police_up_force);
        body->add_relative_torque(spin_axis * k_police_torque, ForceMode::Force);
    } else {
        return;
    }
    if (DamageManager* damage = target.get_component<DamageManager>()) damage->ApplyDamage(k_kick_damage);
    CloseVolume();
    if (AudioSource* sound = get_component<AudioSource>()) sound->play();
}
