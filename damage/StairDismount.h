// The knockdown of a ragdoll-capable character (a pedestrian's ragdoll clone, the hero's ragdoll
// double, the rhino): goes limp through the get-up script, pushes the torso along a direction for
// a quarter of a second, and brings the character back to animation 4 seconds later ("gettonormal").
// A clone tagged "Pedsrag" is removed then (one from the scene's pool goes back to it); a fighter
// resumes its agent and FightingPed.
#pragma once

#include "damage/BlastRagdoll.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Rigidbody.h"

#include <cstdint>

class StairDismount : public Behaviour<StairDismount>, public BlastRagdoll {
  public:
    /// The torso body that receives the push; set in the scene.
    Ref<Rigidbody> spineobj;

    /// Seconds the push lasts, and seconds from the knockdown to the get-up (game time).
    static constexpr float k_push_time = 0.25f;
    static constexpr float k_lie_time = 4.0f;

    /// Knocks the character down, pushed along `getdirection`'s forward axis (read now) scaled by
    /// `impactforce` (0 falls in place, negative pushes backwards).
    void do_Ragdoll(Transform& getdirection, float impactforce);
    /// The same with the push direction given as a world vector (a direction read earlier from a
    /// transform that may be gone by now).
    void do_Ragdoll(Vec3 forward, float impactforce);
    /// Ends the knockdown: the character gets up; an agent resumes and FightingPed is enabled; a
    /// "Pedsrag" clone is removed.
    void gettonormal();

    void blast_ragdoll(Transform& direction, float force) override { do_Ragdoll(direction, force); }

    /// The push applied this frame and until when (for inspection).
    Vec3 impact_velocity() const { return impact; }
    float impact_end_time() const { return impactEndTime; }

    static void describe(Describe<StairDismount>& d) {
        MH_FIELDS(d, spineobj);
        MH_METHODS(d, gettonormal);
    }

  protected:
    void awake() override;
    void update() override;

  private:
    enum Missing : std::uint8_t { k_no_get_up = 1, k_no_spine = 2, k_no_fighter = 4 };
    /// Logs the missing piece once per object.
    void warn_missing(Missing what, const char* text);

    /// Game time until which the push goes on.
    float impactEndTime = 0.0f;
    /// The body being pushed.
    Ref<Rigidbody> impactTarget;
    /// Velocity change added per frame while the push lasts, world.
    Vec3 impact{0.0f};
    std::uint8_t warned_ = 0;
};
