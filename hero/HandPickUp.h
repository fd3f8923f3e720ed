// The hero's grabbing hand: a car, police car or tank that touches the armed hand trigger is
// frozen into the hand at the Ref pose (a tank is swapped for its wreck and counted destroyed),
// and the throwing animations release it with a push along the hero's facing and a spin.
#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <vector>

class Collider;
class TankController;

class HandPickUp : public Behaviour<HandPickUp> {
  public:
    /// The hero's animation controller.
    ::Ref<Animator> ParentAnim;
    /// A pose inside the hand; a held object takes its local position and rotation.
    ::Ref<GameObject> Ref;
    /// The held object, or none.
    ::Ref<GameObject> Car;
    /// One-time jump flag of the pick-and-jump-throw move: set before the first frame and by
    /// every throw, cleared by the jump.
    bool checkjump = true;
    /// Not read by the code.
    std::vector<::Ref<GameObject>> Tanks;
    /// The camera object CamShutDown switches off.
    ::Ref<GameObject> cam;

    static constexpr float k_throw_force = 12000000.0f;  // newtons, along the hero's forward
    static constexpr float k_throw_torque = 11000000.0f; // newton-metres, about the object's back
    static constexpr float k_thrown_mass = 2500.0f;      // kg
    static constexpr float k_held_mass = 1.0f;           // kg
    static constexpr float k_wreck_lifetime = 10.0f;     // seconds from the grab
    static constexpr float k_car_throw_moment = 0.21f;   // normalised time, layer 2 "car throw"
    static constexpr float k_pick_jump_moment = 0.66f;   // normalised time, layer 2 "Carpickjump"
    static constexpr float k_tank_throw_moment = 0.35f;  // normalised time, base layer "TankThrow"
    static constexpr int k_grab_layer = 2;
    /// Physics layer of what the hand holds ("Held" in layers.json): it passes through the hero's
    /// own capsule, which it overlaps, and meets everything else as it did on its own layer.
    static constexpr int k_held_layer = 15;

    /// Switches `cam` off (bound by the scene to an animation event or a control).
    void CamShutDown();

    static void describe(Describe<HandPickUp>& d) {
        MH_FIELDS(d, ParentAnim, Ref, Car, checkjump, Tanks, cam);
        MH_METHODS(d, CamShutDown);
    }

  protected:
    void update() override;
    void on_trigger_enter(Collider& other) override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

  private:
    void CarGrab(GameObject& car);
    void TankGrab(Collider& collider, TankController& tank);
    void HoldAtRef(GameObject& held);
    void DisarmHand();
    bool HandArmed() const;
    bool ThrowMomentReached() const;
    void Throw();
    void JumpOnPickJump();
    void MarkHeld(GameObject& held);
    void UnmarkHeld();

    struct HeldLayer {
        ::Ref<GameObject> object;
        int layer = 0;
    };

    bool in_pick_jump_ = false; // layer 2 was in "Carpickjump" last frame
    /// The held object and its colliders moved onto the held layer, with the layers they had.
    std::vector<HeldLayer> held_layers_;
};
