// The dragon's input: on-screen stick and buttons to motor commands.
#include "hero/DragonUserInput.h"

#include "platform/app/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/input/VirtualInput.h"

namespace {
constexpr float k_walk = 0.5f; // the stick alone gives at most half speed
} // namespace

void DragonUserInput::start() {
    sprint = false;
    if (GameObject* cam = scene().find_with_tag("MainCamera")) {
        m_Cam = Ref<GameObject>(cam);
    } else {
        Log::info("Warning: no main camera found. character needs a Camera tagged \"MainCamera\", for "
                  "camera-relative controls.");
    }
    m_Character = get_component<DragonController>();
}

void DragonUserInput::update() {
    sprint = VirtualInput::button("Sprint");
    if (!m_Jump) m_Jump = VirtualInput::button_down("Jump");
    DragonController& c = *m_Character;
    fire = VirtualInput::button("Fire");
    c.fire = fire;
    upButton = VirtualInput::button("Up");
    c.upButton = upButton;
    downBtn = VirtualInput::button("Down");
    c.downBtn = downBtn;
}

void DragonUserInput::fixed_update() {
    const float h = VirtualInput::axis("Horizontal");
    const float v = VirtualInput::axis("Vertical");
    if (GameObject* cam = m_Cam.try_get()) {
        const Vec3 flat = math::safe_normalize(cam->transform().forward() * Vec3(1.0f, 0.0f, 1.0f));
        if (flat != Vec3(0.0f)) m_CamForward = flat; // a camera looking straight down keeps the last
        m_Move = v * m_CamForward + h * cam->transform().right();
    } else {
        m_Move = v * math::k_forward + h * math::k_right;
    }
    // Sprint flies or walks at full speed along the camera's heading, whatever the stick says.
    if (sprint) {
        m_Move = m_CamForward;
    } else {
        m_Move *= k_walk;
    }
    m_Character->Move(m_Move, m_Jump);
    m_Jump = false;
}
