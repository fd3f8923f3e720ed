// A shot in flight (on a projectile template's root): moves every physics step, sweeping a ray
// (or a sphere of `Radius`) over the step's path against `HitMask`, so that even a fast bullet
// cannot pass through a thin wall between two steps. On a hit it hands `Damage` to the
// Damageable it finds up the hit object's hierarchy, shows `Impact` and goes back to its pool.
// It never hits the object that fired it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/core/TemplateRef.h"

#include <vector>

class Collider;
class Damageable;
struct RaycastHit;

class Projectile : public Behaviour<Projectile> {
  public:
    /// Launch speed along the object's forward (+z), m/s.
    float Speed = 60.0f;
    /// Points dealt to what it hits (and, when explosive, to everything in the blast).
    int Damage = 10;
    /// Seconds of flight before it is given back unseen (a miss).
    float LifeTime = 3.0f;
    /// Layers it can hit (bit i = layer i); -1: all.
    int HitMask = -1;
    /// Falls under the world's gravity (a shell's arc) instead of flying straight.
    bool Gravity = false;
    /// Optional effect shown at the hit point, facing out of the surface.
    TemplateRef Impact;
    /// Blast radius, metres: > 0 also damages every Damageable with a collider within it, once each.
    float ExplosionRadius = 0.0f;
    /// Radius of the swept sphere, metres; 0 sweeps a ray.
    float Radius = 0.0f;
    /// Whether trigger volumes stop it (a helicopter whose only collider is its trigger).
    bool HitTriggers = false;

    /// Starts a flight from the object's current pose. `shooter` is the object whose tree it
    /// must never hit (null: none).
    void launch(GameObject* shooter);
    /// World velocity, m/s.
    Vec3 velocity() const { return velocity_; }
    GameObject* shooter() const { return shooter_.try_get(); }
    /// Seconds since launch.
    float age() const { return age_; }

    static void describe(Describe<Projectile>& d) {
        // Speed, flight time and radii end in sweeps and overlaps of the physics world.
        d.field("Speed", &Projectile::Speed, field_range::between(0, 2000))
            .field("Damage", &Projectile::Damage)
            .field("LifeTime", &Projectile::LifeTime, FieldRange{0.0, 60.0, true})
            .field("HitMask", &Projectile::HitMask)
            .field("Gravity", &Projectile::Gravity)
            .field("Impact", &Projectile::Impact)
            .field("ExplosionRadius", &Projectile::ExplosionRadius, field_range::between(0, 100))
            .field("Radius", &Projectile::Radius, field_range::between(0, 10))
            .field("HitTriggers", &Projectile::HitTriggers);
    }

  protected:
    void on_enable() override;
    void fixed_update() override;

  private:
    bool cast(Vec3 from, Vec3 dir, float length, RaycastHit& hit) const;
    bool is_shooter(const Collider& c) const;
    void hit(const RaycastHit& hit, Vec3 dir);
    void blast(Vec3 point, Damageable* already_hit);
    /// Back to the pool it came from (destroyed when it came from none).
    void retire();

    Vec3 velocity_{0.0f};
    float age_ = 0.0f;
    bool launched_ = false;
    Ref<GameObject> shooter_;
    // Scratch of the blast, reused so that explosions allocate nothing once warm.
    static inline std::vector<Collider*> blast_colliders_;
    static inline std::vector<Damageable*> blast_targets_;
};

/// The Damageable that takes a hit on `collider`: looked for from the body's object up, then from
/// the collider's own object up. Null when there is none.
Damageable* find_damageable(const Collider& collider);
