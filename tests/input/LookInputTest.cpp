// Camera look axes: mouse and finger drags and the right stick feeding "Mouse X" / "Mouse Y".
#include "platform/app/Log.h"
#include "platform/app/Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/input/InputStatics.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerLook.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "tests/input/SdlEvents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {
using namespace sdl_events;

constexpr float k_dt = 1.0f / 60.0f;

/// A finger event; x, y and the motion dx, dy are fractions of the screen.

Vec2 look() {
    return Vec2(VirtualInput::axis("Mouse X"), VirtualInput::axis("Mouse Y"));
}

class LookInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        register_input_statics();
        StaticRegistry::reset_all();
        Screen::set_size(Vec2(1000.0f, 500.0f));
        input = static_cast<InputSystem*>(&engine.add_system(std::make_unique<InputSystem>(false)));
        input->mouse_look_sensitivity = 1.0f;
        input->touch_look_sensitivity = 1.0f;
        engine.frame(k_dt);
    }
    void TearDown() override { StaticRegistry::reset_all(); }

    Engine engine;
    InputSystem* input = nullptr;
};

TEST_F(LookInputTest, ARightButtonDragLooksForItsFrameOnly) {
    input->handle_event(mouse_motion(40, 0));
    engine.frame(k_dt);
    EXPECT_EQ(look(), Vec2(0.0f)) << "moving the mouse with no button held does not look";

    input->handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    input->handle_event(mouse_motion(2, 0));
    input->handle_event(mouse_motion(2, -1)); // right and up
    engine.frame(k_dt);
    EXPECT_GT(look().x, 0.0f);
    EXPECT_GT(look().y, 0.0f) << "moving up looks up, though screen y grows downwards";
    EXPECT_TRUE(VirtualInput::pointer_events().empty()) << "the right button presses no widgets";

    engine.frame(k_dt);
    EXPECT_EQ(look(), Vec2(0.0f)) << "the button still held, but the mouse stopped";

    input->handle_event(mouse_motion(-2, 0));
    engine.frame(k_dt);
    EXPECT_LT(look().x, 0.0f);
    input->handle_event(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
    input->handle_event(mouse_motion(-2, 0));
    engine.frame(k_dt);
    EXPECT_EQ(look(), Vec2(0.0f)) << "released";
}

TEST_F(LookInputTest, TheTurnFollowsTheDistanceDraggedAtAnyFrameRate) {
    // The rig turns by axis * turn speed * frame time: a slow and a fast frame rate dragging the
    // same distance over the same time must turn the camera alike. Full rate is the screen's
    // shorter side (500 px here) per second at sensitivity 1.
    struct Case {
        float dt;
        int frames;
        float sensitivity;
    };
    for (const Case c :
         {Case{1.0f / 30.0f, 15, 1.0f}, Case{1.0f / 120.0f, 60, 1.0f}, Case{1.0f / 60.0f, 30, 2.0f}}) {
        StaticRegistry::reset_all();
        input->mouse_look_sensitivity = c.sensitivity;
        input->handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)); // no UI: off widgets
        float turned = 0.0f;
        const int px_per_frame = 120 / c.frames;
        for (int i = 0; i < c.frames; ++i) {
            input->handle_event(mouse_motion(px_per_frame, 0));
            engine.frame(c.dt);
            turned += look().x * c.dt;
        }
        input->handle_event(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
        engine.frame(c.dt);
        // 120 px of a 500 px side, in half a second: 0.48 of full rate for 0.5 s.
        EXPECT_NEAR(turned, 120.0f / 500.0f * c.sensitivity, 1e-4f) << c.dt << " s frames";
    }
}

TEST_F(LookInputTest, ATouchDragCountsOnce) {
    // One finger dragging 2 px to the right, as a finger and as SDL's mouse echo.
    const float px = 1.0f / 1000.0f;
    input->handle_event(finger(SDL_FINGERDOWN, 10, 0.7f, 0.5f));
    input->handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    engine.frame(k_dt);
    input->handle_event(finger(SDL_FINGERMOTION, 10, 0.702f, 0.5f, 2 * px, 0.0f));
    engine.frame(k_dt);
    const float one_finger = look().x;
    EXPECT_GT(one_finger, 0.0f);
    ASSERT_LT(one_finger, 0.25f) << "well below full rate, so that counting twice would show";

    input->handle_event(finger(SDL_FINGERMOTION, 10, 0.704f, 0.5f, 2 * px, 0.0f));
    input->handle_event(mouse_motion(2, 0, SDL_TOUCH_MOUSEID));
    engine.frame(k_dt);
    EXPECT_FLOAT_EQ(look().x, one_finger) << "the mouse echo of the touch does not add to it";

    // A second finger dragging at the same time neither adds to the turn nor takes it over;
    // it looks once the first lifts.
    input->handle_event(finger(SDL_FINGERDOWN, 11, 0.8f, 0.2f));
    input->handle_event(finger(SDL_FINGERMOTION, 10, 0.706f, 0.5f, 2 * px, 0.0f));
    input->handle_event(finger(SDL_FINGERMOTION, 11, 0.806f, 0.2f, 6 * px, 0.0f));
    engine.frame(k_dt);
    EXPECT_FLOAT_EQ(look().x, one_finger);
    input->handle_event(finger(SDL_FINGERUP, 10, 0.706f, 0.5f));
    input->handle_event(finger(SDL_FINGERMOTION, 11, 0.804f, 0.2f, -2 * px, 0.0f));
    engine.frame(k_dt);
    EXPECT_FLOAT_EQ(look().x, -one_finger);
    engine.frame(k_dt);
    EXPECT_EQ(look(), Vec2(0.0f));
}

TEST_F(LookInputTest, APressOnAWidgetDoesNotLook) {
    // The UI marks the press as its own after the input pass has counted the drag: the same
    // frame's axes drop it.
    input->handle_event(finger(SDL_FINGERDOWN, 10, 0.1f, 0.9f));
    input->handle_event(finger(SDL_FINGERMOTION, 10, 0.12f, 0.9f, 0.02f, 0.0f));
    engine.frame(k_dt);
    ASSERT_GT(look().x, 0.0f);
    const int id = VirtualInput::pointer_events().front().id;
    PointerLook::set_on_widget(id, true);
    EXPECT_EQ(look(), Vec2(0.0f));
    input->handle_event(finger(SDL_FINGERMOTION, 10, 0.5f, 0.5f, 0.38f, -0.4f));
    engine.frame(k_dt);
    EXPECT_EQ(look(), Vec2(0.0f)) << "dragged off the widget, still the widget's";

    // The mouse: a left press on a widget does not look, the right button does.
    input->handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    PointerLook::set_on_widget(0, true);
    input->handle_event(mouse_motion(5, 0));
    engine.frame(k_dt);
    EXPECT_EQ(look(), Vec2(0.0f));
    input->handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
    input->handle_event(mouse_motion(5, 0));
    engine.frame(k_dt);
    EXPECT_GT(look().x, 0.0f);

    // A new press starts free again.
    input->handle_event(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
    input->handle_event(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
    input->handle_event(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    input->handle_event(mouse_motion(5, 0));
    engine.frame(k_dt);
    EXPECT_GT(look().x, 0.0f);
}

TEST_F(LookInputTest, TheRightStickLooks) {
    struct Case {
        SDL_GameControllerAxis axis;
        Sint16 value;
        Vec2 expected;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_RIGHTX, 32767, Vec2(1.0f, 0.0f)},
        {SDL_CONTROLLER_AXIS_RIGHTX, -32767, Vec2(-1.0f, 0.0f)},
        {SDL_CONTROLLER_AXIS_RIGHTX, 3000, Vec2(0.0f)},         // inside the dead zone
        {SDL_CONTROLLER_AXIS_RIGHTY, -32767, Vec2(0.0f, 1.0f)}, // pushed up looks up
    };
    for (const Case& c : cases) {
        input->handle_event(pad_axis(SDL_CONTROLLER_AXIS_RIGHTX, 0, 3));
        input->handle_event(pad_axis(SDL_CONTROLLER_AXIS_RIGHTY, 0, 3));
        input->handle_event(pad_axis(c.axis, c.value, 3));
        engine.frame(k_dt);
        EXPECT_NEAR(look().x, c.expected.x, 1e-4f) << c.axis << " " << c.value;
        EXPECT_NEAR(look().y, c.expected.y, 1e-4f) << c.axis << " " << c.value;
        engine.frame(k_dt);
        EXPECT_NEAR(look().x, c.expected.x, 1e-4f) << "a held stick keeps turning";
    }
    EXPECT_FLOAT_EQ(VirtualInput::axis("Horizontal"), 0.0f) << "the right stick does not walk";
}

TEST_F(LookInputTest, SensitivitiesComeFromTheSettings) {
    namespace fs = std::filesystem;
    const fs::path user = fs::temp_directory_path() / "mh_look_test_settings.json";
    std::ofstream(user) << R"({"look": {"mouse_sensitivity": 2.5, "touch_sensitivity": 0.5}})";
    ASSERT_TRUE(Settings::load(fs::path(MH_SOURCE_DIR) / "assets/settings/defaults.json", user));
    EXPECT_TRUE(Settings::problems().empty()) << "the defaults list the look keys";
    InputSystem from_settings(false);
    EXPECT_FLOAT_EQ(from_settings.mouse_look_sensitivity, 2.5f);
    EXPECT_FLOAT_EQ(from_settings.touch_look_sensitivity, 0.5f);
    Settings::reset();
    fs::remove(user);
}

} // namespace
