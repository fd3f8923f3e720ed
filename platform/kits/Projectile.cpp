#include "platform/kits/Projectile.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/Damageable.h"
#include "platform/kits/KitPool.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace {
// After skipping one of the shooter's own colliders the sweep goes on this far beyond it, metres.
constexpr float k_skip = 0.01f;
// Shooter colliders skipped in one step at most (a gun inside its own hull and turret).
constexpr int k_max_skips = 4;
} // namespace

Damageable* find_damageable(const Collider& collider) {
    if (const Rigidbody* body = collider.attached_rigidbody()) {
        if (auto* d = body->game_object().get_component_in_parent<Damageable>()) return d;
    }
    return collider.game_object().get_component_in_parent<Damageable>();
}

void Projectile::on_enable() {
    // A copy placed by a scene (not launched) starts flying from where it stands.
    launched_ = false;
}

void Projectile::launch(GameObject* shooter) {
    shooter_ = Ref<GameObject>(shooter);
    velocity_ = transform().forward() * Speed;
    age_ = 0.0f;
    launched_ = true;
}

bool Projectile::is_shooter(const Collider& c) const {
    const GameObject* shooter = shooter_.try_get();
    if (!shooter) return false;
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (&t->game_object() == shooter) return true;
    }
    return false;
}

bool Projectile::cast(Vec3 from, Vec3 dir, float length, RaycastHit& hit) const {
    PhysicsWorld& world = Physics::world(scene());
    const auto mask = static_cast<std::uint32_t>(HitMask);
    const auto triggers = HitTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore;
    if (Radius > 0.0f) return world.sphere_cast(from, Radius, dir, hit, length, mask, triggers);
    return world.raycast(from, dir, hit, length, mask, triggers);
}

void Projectile::fixed_update() {
    if (!launched_) launch(nullptr);
    const float dt = Time::delta_time();
    age_ += dt;
    if (age_ > LifeTime) {
        retire();
        return;
    }
    if (Gravity) velocity_ += Physics::world(scene()).gravity() * dt;
    const float speed = glm::length(velocity_);
    if (speed <= 0.0f) return;
    const Vec3 dir = velocity_ / speed;
    Vec3 from = transform().position();
    float length = speed * dt;
    for (int skips = 0; skips <= k_max_skips && length > 0.0f; ++skips) {
        RaycastHit h;
        if (!cast(from, dir, length, h)) break;
        if (h.collider && is_shooter(*h.collider)) {
            const float advance = h.distance + k_skip;
            from += dir * advance;
            length -= advance;
            continue;
        }
        hit(h, dir);
        return;
    }
    // Only a falling shot turns (nose along its arc); a straight one keeps its launch facing.
    if (Gravity) {
        transform().set_position_and_rotation(transform().position() + velocity_ * dt,
                                              math::look_rotation(dir));
    } else {
        transform().set_position(transform().position() + velocity_ * dt);
    }
}

void Projectile::hit(const RaycastHit& h, Vec3 dir) {
    // Leave the flight first: whatever the damage sets off (a death, a deactivation) cannot see
    // this shot still flying, and a hit lands exactly once.
    transform().set_position(h.point);
    retire();
    if (Impact) {
        const Vec3 n = glm::dot(h.normal, h.normal) > 0.0f ? h.normal : -dir;
        scene().extension<KitPool>().spawn_effect(Impact.get(), h.point, math::look_rotation(n));
    }
    Damageable* target = h.collider ? find_damageable(*h.collider) : nullptr;
    if (target) target->take_hit(Damage, dir);
    if (ExplosionRadius > 0.0f) blast(h.point, target);
}

void Projectile::blast(Vec3 point, Damageable* already_hit) {
    blast_targets_.clear();
    if (already_hit) blast_targets_.push_back(already_hit);
    Physics::world(scene()).overlap_sphere(point, ExplosionRadius, blast_colliders_,
                                           static_cast<std::uint32_t>(HitMask),
                                           QueryTriggerInteraction::Ignore);
    // Collect first, then damage: a death may switch colliders off and change the world.
    const std::size_t first_new = blast_targets_.size();
    for (Collider* c : blast_colliders_) {
        if (is_shooter(*c)) continue;
        Damageable* d = find_damageable(*c);
        if (d && std::find(blast_targets_.begin(), blast_targets_.end(), d) == blast_targets_.end())
            blast_targets_.push_back(d);
    }
    for (std::size_t i = first_new; i < blast_targets_.size(); ++i) blast_targets_[i]->take_damage(Damage);
}

void Projectile::retire() {
    launched_ = false;
    GameObject& self = game_object();
    KitPool& pool = scene().extension<KitPool>();
    if (pool.owns(self)) {
        pool.release(self);
    } else {
        scene().destroy(self);
    }
}
