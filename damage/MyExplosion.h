// The area blast: waits ExplosionDelay, then, collider by collider within Radius, knocks the
// rhino and pedestrians into ragdolls, deals 25 damage, adds destruction points, shatters
// breakables, sends loose car parts flying and pushes and spins every body; then removes itself.
// In an effect the scene's pool reuses (a rocket's impact) it stays, and blasts again, after its
// delay, each time the pool switches the effect on.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/EnumNames.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

class Collider;
class Rigidbody;

class MyExplosion : public Behaviour<MyExplosion> {
  public:
    /// Direction of the push.
    enum class forceDirections : std::int32_t {
        Forward = 0,
        Up = 1,
        Forward_Up = 2,
    };

    /// Added to the object's position (world axes) to give the blast centre.
    Vec3 CenterOffset{0.0f};
    /// Seconds between the start and the blast (game time).
    float ExplosionDelay = 0.0f;
    /// Blast radius and falloff length, metres.
    float Radius = 0.0f;
    /// Layers whose colliders the blast finds.
    LayerMask DetectLayer = 0u;
    /// Force at the centre (falloff factor 1).
    float pushForce = 0.0f;
    forceDirections forceDirection = forceDirections::Forward;

    /// Damage every damageable object in range takes, whatever its distance.
    static constexpr int k_damage = 25;
    /// Body-relative torque per unit of the collider's forward axis.
    static constexpr float k_torque = 200.0f;
    /// The same for the flying copy of a loose car part.
    static constexpr float k_part_torque = 20000.0f;
    /// Seconds a flying car part lives.
    static constexpr float k_part_life = 5.0f;

    /// Performs the blast and destroys the explosion's object (in a pooled effect, arms the next
    /// use instead).
    void Exlode();

    /// Falloff factor of a collider whose transform lies `distance` from the centre:
    /// 1 at the centre, 0 at the radius, negative beyond (not clamped); 0 for a radius <= 0.
    static float falloff(float radius, float distance);
    /// The push for falloff `k` along the explosion's forward and up axes (zero for an
    /// unknown direction).
    Vec3 push_for(float k, Vec3 forward, Vec3 up) const;

    static void describe(Describe<MyExplosion>& d);

  protected:
    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;

  private:
    /// Whether the object tree this explosion sits in is a copy the scene's pool reuses.
    bool pooled() const;
    void blast_one(Collider& collider, Vec3 centre);
    void launch_part(GameObject& part, Vec3 push, Vec3 torque);
    /// Whether the push rule gives a push (and the torque that goes with it).
    bool pushes() const;

    /// A pooled explosion that blasted (or was switched off before it could): the next switch-on
    /// schedules the blast again.
    bool rearm_ = false;
    /// What the blast found, kept from one use to the next.
    std::vector<Collider*> hits_;
    /// Room made for `hits_` as the explosion is made (a crowded street's blast finds about this
    /// many colliders), so that a pooled copy's first blast in play allocates nothing.
    static constexpr std::size_t k_hits_ready = 128;
};

MH_ENUM_NAMES(MyExplosion::forceDirections, {"Forward", MyExplosion::forceDirections::Forward},
              {"Up", MyExplosion::forceDirections::Up},
              {"Forward_Up", MyExplosion::forceDirections::Forward_Up});
