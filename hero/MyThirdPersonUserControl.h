// The hero's input: samples the on-screen sticks and buttons and commands the motor, attack
// flags every frame and one move per physics step.
#pragma once

#include "hero/MyThirdPersonCharacter.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <cstdint>

class MyThirdPersonUserControl : public Behaviour<MyThirdPersonUserControl> {
  public:
    /// Weapon / combat selector: above 0 means combat mode.
    int armed = 0;

    /// Sets the combat selector; the motor's mode follows on the next frame.
    void Arm(int i) { armed = i; }
    /// Makes the hero jump at the next physics step (bound to an on-screen control).
    void jump() { m_Jump = true; }

    /// The move command last given to the motor (world space).
    Vec3 move_command() const { return m_Move; }
    /// A jump waits for the next physics step.
    bool jump_latched() const { return m_Jump; }
    /// The crouch toggle.
    bool crouch_on() const { return crouch; }

    static void describe(Describe<MyThirdPersonUserControl>& d) {
        MH_FIELDS(d, armed);
        MH_METHODS(d, Arm, jump);
    }

  protected:
    void start() override;
    void update() override;
    void fixed_update() override;

  private:
    Ref<MyThirdPersonCharacter> m_Character;
    Ref<GameObject> m_Cam;
    Vec3 m_CamForward{0.0f, 0.0f, 1.0f};
    Vec3 m_Move{0.0f};
    bool m_Jump = false;
    bool sprint = false;
    bool crouch = false;

    // Presses of one-frame buttons are held until a physics step has seen them, so a frame
    // without a step does not lose them and a frame with several steps takes them once.
    std::uint64_t steps_ = 0;
    bool kick_pending_ = false;
    std::uint64_t kick_mark_ = 0;
    bool crouch_pending_ = false;
    std::int64_t crouch_frame_ = -1;
};
