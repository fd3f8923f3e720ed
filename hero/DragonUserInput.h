// The dragon's input: reads the on-screen stick and buttons every frame and sends the dragon's
// motor one move command per physics step.
#pragma once

#include "hero/DragonController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class DragonUserInput : public Behaviour<DragonUserInput> {
  public:
    /// The move command last given to the motor (world space).
    Vec3 move_command() const { return m_Move; }
    /// A jump waits for the next physics step.
    bool jump_latched() const { return m_Jump; }

    static void describe(Describe<DragonUserInput>&) {}

  protected:
    void start() override;
    void update() override;
    void fixed_update() override;

  private:
    Ref<DragonController> m_Character;
    Ref<GameObject> m_Cam;
    Vec3 m_CamForward{0.0f, 0.0f, 1.0f};
    Vec3 m_Move{0.0f};
    bool m_Jump = false;
    bool sprint = false;
    bool upButton = false;
    bool downBtn = false;
    bool fire = false;
};
