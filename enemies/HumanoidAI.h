// The robot form's fighting: picks one of its guns when it appears, fires it while the target
// lives and the rifle layer holds its aim, points the gun at the target and grips it with the
// left hand.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

#include <vector>

class RobotAI;

class HumanoidAI : public Behaviour<HumanoidAI> {
  public:
    /// What it fires at (the robot's target when the model first appears).
    Ref<GameObject> Target;
    /// Aim offset added to the target's position, metres.
    Vec3 TargetOffset{0.0f};
    Vec3 TargetOffsetToUse{0.0f};
    /// The robot this model belongs to.
    Ref<RobotAI> RoboParent;
    /// Its weapons (each with a Launcher), the gun models to aim and the left-hand grips, in the
    /// same order.
    std::vector<Ref<GameObject>> WeaponLists;
    std::vector<Ref<GameObject>> GunsLists;
    std::vector<Ref<GameObject>> LeftIks;
    /// Each gun's local rotation when the model first appeared.
    std::vector<Quat> IniPositions;
    /// The weapon in use.
    int CurrentWeapon = 0;
    /// Fire on the next frame.
    bool shoot = false;

    /// Normalised time of the rifle layer's "rifle idle" past which the robot fires.
    static constexpr float k_aim_settled = 0.1f;

    static void describe(Describe<HumanoidAI>& d) {
        MH_FIELDS(d, Target, TargetOffset, TargetOffsetToUse, RoboParent, WeaponLists, GunsLists, LeftIks,
                  CurrentWeapon, shoot);
    }

    /// What the robots make of a target: whether it is a living form worth firing at, and whether
    /// it is the dragon (aimed at its own position, without the offset).
    struct TargetLook {
        bool alive = false;
        bool dragon = false;
    };
    static TargetLook look_at(const GameObject& target);

    /// As the template made it, for a pooled robot's next life: no target, not firing, its guns
    /// shown, aimed and loaded as made. Called on a model switched off.
    void reset_to_rest();

  protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void on_animator_ik(int layer) override;
    /// The model is never moved by its animations: the robot's agent moves it.
    bool wants_animator_move() const override { return true; }
    void on_animator_move() override;

  private:
    void decide_shoot();

    std::vector<bool> weapon_shown_; // each weapon object's own switch in the template
    /// The current index when it names an entry of `list`.
    template <class T> bool in_range(const std::vector<T>& list) const {
        return CurrentWeapon >= 0 && static_cast<std::size_t>(CurrentWeapon) < list.size();
    }
};
