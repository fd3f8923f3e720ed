// The hero's input: on-screen sticks and buttons to motor commands.
#include "hero/MyThirdPersonUserControl.h"

#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"

namespace {
constexpr float k_combat_walk = 0.5f;     // combat move scale without sprint
constexpr float k_adventure_walk = 0.75f; // adventure move scale without sprint
} // namespace

void MyThirdPersonUserControl::start() {
    sprint = false;
    crouch = false;
    if (GameObject* cam = scene().find_with_tag("MainCamera")) {
        m_Cam = Ref<GameObject>(cam);
    } else {
        Log::info("Warning: no main camera found. Third person character needs a Camera tagged "
                  "\"MainCamera\", for camera-relative controls.");
    }
    m_Character = get_component<MyThirdPersonCharacter>();
}

void MyThirdPersonUserControl::update() {
    if (!m_Jump) m_Jump = VirtualInput::button_down("Jump");

    // A crouch press in a frame without a physics step waits for the next step.
    if (VirtualInput::button_down("Crouch") && crouch_frame_ != Time::frame_count()) crouch_pending_ = true;

    if (kick_pending_ && steps_ != kick_mark_) kick_pending_ = false; // a step has seen it
    if (VirtualInput::button_down("kick")) {
        kick_pending_ = true;
        kick_mark_ = steps_;
    }

    MyThirdPersonCharacter& c = *m_Character;
    c.kick = kick_pending_;
    const bool g = VirtualInput::button("GroundPunch");
    c.fire = g;
    c.groundPunch = g;
    c.groundPunch1 = VirtualInput::button("GroundPunch1");
    c.groundPunch2 = VirtualInput::button("GroundPunch2");
    if (armed > 0) {
        c.CharacterMode = CharaterModes::Combat;
        c.armed = 1;
    } else {
        c.CharacterMode = CharaterModes::Adventure;
        c.armed = 0;
    }
}

void MyThirdPersonUserControl::fixed_update() {
    ++steps_;
    const float h = VirtualInput::axis("Horizontal");
    const float v = VirtualInput::axis("Vertical");
    // A toggle, once per press, however many steps the frame has.
    const bool pressed_now = VirtualInput::button_down("Crouch") && crouch_frame_ != Time::frame_count();
    if (pressed_now || crouch_pending_) {
        crouch = !crouch;
        crouch_pending_ = false;
        crouch_frame_ = Time::frame_count();
    }
    sprint = VirtualInput::button("Sprint");

    MyThirdPersonCharacter& c = *m_Character;
    switch (c.CharacterMode) {
    case CharaterModes::Combat:
        // World axes: the hero itself faces the camera heading and strafes.
        if (m_Cam) m_Move = Vec3(h, 0.0f, v);
        if (!sprint) m_Move *= k_combat_walk;
        break;
    case CharaterModes::Adventure:
        if (GameObject* cam = m_Cam.try_get()) {
            const Vec3 flat = math::safe_normalize(cam->transform().forward() * Vec3(1.0f, 0.0f, 1.0f));
            if (flat != Vec3(0.0f)) m_CamForward = flat; // a camera looking straight down keeps the last
            m_Move = v * m_CamForward + h * cam->transform().right();
        } else {
            m_CamForward = math::k_forward;
            m_Move = v * math::k_forward + h * math::k_right;
        }
        // Sprint runs straight along the camera's forward, the stick ignored.
        if (sprint) {
            m_Move = m_CamForward;
        } else {
            m_Move *= k_adventure_walk;
        }
        break;
    default:
        break;
    }
    c.Move(m_Move, crouch, m_Jump);
    m_Jump = false;
}
