// A pedestrian: walks the pavement lanes under the traffic AI on its own object (the driver's
// steering and throttle become a walking speed and a turn for the locomotion script), and is
// knocked over by a blast: its ragdoll double takes its place, flung along the blast's facing,
// and the pedestrian itself is switched off (the pavement spawner places it again later, as a
// new passer-by). Doubles come from the scene's pool and go back to it once they have lain. Flames and shots
// (the weapon kit's projectiles) knock it over the same way, flung along the way they came.
#pragma once

#include "damage/PedestrianRagdoll.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/core/TemplateRef.h"
#include "platform/kits/Damageable.h"
#include "platform/kits/Locomotion.h"

#include <cstdint>
#include <memory>

class Animator;
class Rigidbody;

class PedestrianController : public Behaviour<PedestrianController>,
                             public PedestrianRagdoll,
                             public Damageable {
  public:
    /// Steering from the AI, -1 (left) .. 1 (right); the locomotion turn is 45 degrees per unit.
    float direction = 0.0f;
    /// The ragdoll double spawned in this pedestrian's place when a blast knocks it over.
    TemplateRef PedsRagdoll;
    /// Doubles of PedsRagdoll made when the street starts, waiting in the scene's pool, so the
    /// knockdowns of a fight take them instead of cloning (shared by everyone with that double).
    std::int32_t prepared_ragdolls = 3;

    /// Turn, in degrees, that full steering asks of the locomotion script.
    static constexpr float k_turn_per_steering = 45.0f;
    /// What the ragdoll double always receives, whatever force the blast brought.
    static constexpr float k_ragdoll_force = 25.0f;

    /// Sets the walking speed factor (0..1).
    void pedspeed(float value) { speed = value; }

    /// Knocks the pedestrian over: the double appears now, and is flung along
    /// `getsdirection`'s forward axis once the current call chain is over. `getsforce` is not used.
    /// A second knockdown before the double falls is ignored (one person, one double).
    void startragdoll(Transform& getsdirection, float getsforce);
    /// The second half of startragdoll (the delayed call "delayragdoll").
    void delayragdoll();

    /// The AI's decision: walk at throttle minus brake (never below 0 nor above 1), steer as told.
    void OnAIUpdate(float steering, float brake, float throttle, bool isUpSideDown);
    /// The speed the AI compares with its target, m/s: the body's velocity along its facing.
    void UpdateSpeed(float& carSpeed);

    /// The blast's knockdown.
    void blast_ragdoll(Transform& blast, float force) override { startragdoll(blast, force); }
    /// A burn or a shot that came along `direction`: the pedestrian turns its back to it and
    /// falls as its double, flung that way. Any amount knocks it over.
    void take_hit(int amount, Vec3 direction) override;
    /// A hit from nowhere in particular (a shot's blast): it falls the way it faces.
    void take_damage(int amount) override;

    float walking_speed() const { return speed; }
    /// The ragdoll double last spawned (empty before a blast, or once it is gone).
    GameObject* ragdoll() const { return tempPedsRagdoll.try_get(); }

    static void describe(Describe<PedestrianController>& d) {
        MH_FIELDS(d, direction, PedsRagdoll);
        d.field("prepared_ragdolls", &PedestrianController::prepared_ragdolls,
                field_range::between(0.0, 64.0));
        MH_METHODS(d, delayragdoll);
    }

  protected:
    /// Finds its Animator and makes the locomotion helper as the copy is made (a street spare
    /// too), so that its first walk takes no memory.
    void awake() override;
    void start() override;
    /// Switched on again (a knocked-down pedestrian placed anew by the spawner): standing, with
    /// no double and no blast of its last walk.
    void on_enable() override;
    void update() override;

  private:
    /// Already on its way down (its double is about to fall) or gone.
    bool knocked_down() const;

    float speed = 0.0f;
    std::unique_ptr<Locomotion> locomotion;
    Ref<Rigidbody> body;
    Ref<Animator> animator;
    Ref<GameObject> tempPedsRagdoll;
    /// The object whose forward axis pushes the ragdoll (the blast), and that axis as it was when
    /// startragdoll was called, for when the blast has removed itself before delayragdoll runs.
    Ref<GameObject> getdirection;
    Vec3 kept_direction_{0.0f, 0.0f, 1.0f};
};
