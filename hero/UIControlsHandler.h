// The action controls panel: every frame it shows and hides the sticks and buttons by what the
// hero does. Everything hides during a pick-up or a throw, the pick buttons are offered only over
// a car in reach, the throw button replaces them while a car is held, and sprint hides while armed.
#pragma once

#include "hero/MyThirdPersonCharacter.h"
#include "hero/MyThirdPersonUserControl.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/LayerMask.h"

class UIControlsHandler : public Behaviour<UIControlsHandler> {
  public:
    Ref<Animator> Anim;
    Ref<MyThirdPersonCharacter> Character;
    /// Its `armed` is read.
    Ref<MyThirdPersonUserControl> CharacterInput;
    Ref<GameObject> sprintBtn;
    Ref<GameObject> JumpBtn;
    Ref<GameObject> MoveJoystick;
    Ref<GameObject> AimJoystick;
    /// Taps call PickTheCar, ThrowTheCar and pick_jumpthrowcar of the motor.
    Ref<GameObject> CarPickBtn;
    Ref<GameObject> CarThrowBtn;
    Ref<GameObject> CarpickjumpBtn;
    /// The car probe runs; off while a car is held.
    bool EnableCarCheck = true;
    /// Layers grabbable cars lie on.
    LayerMask CarLayer = 0u;
    /// Probe point from the hero, metres: x to its right, y up, z forward.
    Vec3 offsetForPickup{0.0f};
    /// Not used by the logic.
    Vec3 offsetForKick{0.0f};

    static constexpr float k_probe_length = 7.0f; // metres, straight down from the probe point
    static constexpr float k_swap_moment = 0.9f;  // normalised time of the pick and throw states
    static constexpr int k_grab_layer = 2;

    static void describe(Describe<UIControlsHandler>& d) {
        MH_FIELDS(d, Anim, Character, CharacterInput, sprintBtn, JumpBtn, MoveJoystick, AimJoystick,
                  CarPickBtn, CarThrowBtn, CarpickjumpBtn, EnableCarCheck, CarLayer, offsetForPickup,
                  offsetForKick);
    }

  protected:
    void update() override;

  private:
    void CarProbe();
};
