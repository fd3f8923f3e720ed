#include "damage/ExplosiveProp.h"

#include "damage/DamageManager.h"
#include "damage/MeleeBlow.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

void ExplosiveProp::hit(int damage) {
    if (DamageManager* damage_manager = get_component<DamageManager>()) damage_manager->ApplyDamage(damage);
}

void ExplosiveProp::on_trigger_enter(Collider& other) {
    // The kick volume only damages what it launches (cars); a prop it touches while open takes
    // the kick's damage here. A closed volume (the kick has already hit) does nothing.
    const MeleeBlow* blow = other.game_object().get_component<MeleeBlow>();
    if (!other.enabled() || !blow) return;
    hit(blow->blow_damage());
}

void ExplosiveProp::on_collision_enter(const Collision& collision) {
    if (!collision.collider) return;
    if (collision.collider->game_object().compare_tag("HandCollider")) {
        hit(k_punch_damage);
        return;
    }
    const Rigidbody* other = collision.rigidbody;
    if (!other || other->mass() < crushMass || glm::length(collision.relative_velocity) < crushSpeed) return;
    // A vehicle driving on its agent (a police car or a robot car pulling up at the hero) only
    // shoves the prop aside; a thrown, kicked or blasted one sets it off.
    if (const NavMeshAgent* agent = other->game_object().get_component<NavMeshAgent>();
        agent && agent->is_active_and_enabled())
        return;
    // Whatever hit points are left: the prop goes off now.
    const DamageManager* damage_manager = get_component<DamageManager>();
    if (damage_manager) hit(std::max(damage_manager->hp, 1));
}
