// Input pass: key, pad and touch events through the bindings into named axes and buttons.
#include "platform/input/InputSystem.h"
#include "platform/app/Log.h"
#include "platform/app/Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/input/InputStatics.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "tests/input/SdlEvents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>

namespace {
using namespace sdl_events;

// Feeds hand-made SDL events to an input system inside a real engine and reads the outcome through
// VirtualInput's named axes and buttons. An event handed over between frames shows in the buttons
// and axes after the next engine frame, so the tests alternate handle_event and frame. Pointer
// events are the exception: they can be read as soon as they are handed over. VirtualInput is
// static state shared by the tests, which is why the registry is reset before and after each one.
class InputSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        register_input_statics();
        StaticRegistry::reset_all();
        // Round numbers keep touch positions easy to check: a finger at (0.25, 0.5) lands on pixel
        // (250, 250).
        Screen::set_size(Vec2(1000.0f, 500.0f));
        input = static_cast<InputSystem*>(&engine.add_system(std::make_unique<InputSystem>(false)));
    }
    void TearDown() override { StaticRegistry::reset_all(); }

    Engine engine;
    // Borrowed: the engine owns the system through the unique_ptr passed to add_system.
    InputSystem* input = nullptr;
};

TEST_F(InputSystemTest, AKeyPressBetweenFramesIsPressedInExactlyOneFrame) {
    engine.frame(1.0f / 60.0f);
    input->handle_event(key(SDL_SCANCODE_SPACE, true)); // between frames 1 and 2
    int down_frames = 0, held_frames = 0, up_frames = 0;
    for (int i = 0; i < 5; ++i) {
        // The release comes before the fourth frame, so Jump is down in frame 0, held in 0, 1 and
        // 2, and up in 3. The bools add up as 0 or 1.
        if (i == 3) input->handle_event(key(SDL_SCANCODE_SPACE, false));
        engine.frame(1.0f / 60.0f);
        down_frames += VirtualInput::button_down("Jump");
        held_frames += VirtualInput::button("Jump");
        up_frames += VirtualInput::button_up("Jump");
        if (i == 0) {
            EXPECT_TRUE(VirtualInput::key_down("space")) << "the raw key reads the same edge";
        }
    }
    EXPECT_EQ(down_frames, 1);
    EXPECT_EQ(held_frames, 3);
    EXPECT_EQ(up_frames, 1);
}

TEST_F(InputSystemTest, SourcesHoldANameIndependently) {
    engine.frame(1.0f / 60.0f);
    VirtualInput::set_button("Sprint", true, InputSource::Touch);
    input->handle_event(key(SDL_SCANCODE_LSHIFT, true));
    engine.frame(1.0f / 60.0f);
    input->handle_event(key(SDL_SCANCODE_LSHIFT, false));
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(VirtualInput::button("Sprint")) << "the on-screen button still holds it";
    EXPECT_FALSE(VirtualInput::button_up("Sprint"));

    // Axes add up, clamped: stick and keys pushing the same way do not exceed 1.
    VirtualInput::set_axis("Horizontal", 0.75f, InputSource::Touch);
    // The key adds 1 to the stick's 0.75; the sum of 1.75 is cut to 1.
    input->handle_event(key(SDL_SCANCODE_D, true));
    engine.frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(VirtualInput::axis("Horizontal"), 1.0f);
    input->handle_event(key(SDL_SCANCODE_D, false));
    input->handle_event(key(SDL_SCANCODE_LEFT, true));
    engine.frame(1.0f / 60.0f);
    // -1 from the left arrow plus the 0.75 that touch still holds. The sum is taken afresh from
    // the sources; starting from the clamped 1 would give 0.
    EXPECT_FLOAT_EQ(VirtualInput::axis("Horizontal"), -0.25f);
}

TEST_F(InputSystemTest, ATouchDoesNotAlsoCountAsTheMouse) {
    engine.frame(1.0f / 60.0f);
    // SDL reports a touch as a finger and again as a synthetic mouse click.
    input->handle_event(finger(SDL_FINGERDOWN, 42, 0.25f, 0.5f));
    // The echo carries SDL_TOUCH_MOUSEID as its mouse id, which tells it from a real click at the
    // same place.
    input->handle_event(mouse_from_touch(SDL_MOUSEBUTTONDOWN, 250, 250));
    ASSERT_EQ(VirtualInput::pointer_events().size(), 1u);
    // Taken by value, because the list grows and is emptied later while the id is still needed for
    // comparison.
    const PointerEvent down = VirtualInput::pointer_events()[0];
    EXPECT_EQ(down.kind, PointerEvent::Kind::Down);
    EXPECT_TRUE(down.primary);
    EXPECT_FLOAT_EQ(down.position.x, 250.0f);
    EXPECT_FLOAT_EQ(down.position.y, 250.0f);

    // A second finger is another pointer, not the primary one.
    input->handle_event(finger(SDL_FINGERDOWN, 43, 0.5f, 0.5f));
    ASSERT_EQ(VirtualInput::pointer_events().size(), 2u);
    EXPECT_NE(VirtualInput::pointer_events()[1].id, down.id);
    EXPECT_FALSE(VirtualInput::pointer_events()[1].primary);

    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(VirtualInput::pointer_held());
    input->handle_event(finger(SDL_FINGERUP, 42, 0.25f, 0.5f));
    input->handle_event(mouse_from_touch(SDL_MOUSEBUTTONUP, 250, 250));
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(VirtualInput::pointer_up());
    EXPECT_FALSE(VirtualInput::pointer_held()) << "the second finger does not hold the primary button";
    // Both presses are gone by now; the one event left is the first finger's release, and the
    // mouse echo of that release added none.
    EXPECT_EQ(VirtualInput::pointer_events().size(), 1u) << "the release waits for a UI through this frame";
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(VirtualInput::pointer_events().empty()) << "and is dropped when nobody took it";
}

TEST_F(InputSystemTest, TheBackKeyReportsPressAndRelease) {
    engine.frame(1.0f / 60.0f);
    input->handle_event(key(SDL_SCANCODE_ESCAPE, true));
    input->handle_event(key(SDL_SCANCODE_ESCAPE, true)); // key repeat
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(VirtualInput::back_pressed());
    EXPECT_FALSE(VirtualInput::back_released());
    // The key is still down, but a press is an edge: it lasts one frame, and the release waits for
    // the key to go up.
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(VirtualInput::back_pressed());
    input->handle_event(key(SDL_SCANCODE_ESCAPE, false));
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(VirtualInput::back_released());

    // Scripted play taps the key: pressed and released within one frame.
    VirtualInput::press_back();
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(VirtualInput::back_pressed());
    EXPECT_TRUE(VirtualInput::back_released());
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(VirtualInput::back_pressed() || VirtualInput::back_released());
}

TEST_F(InputSystemTest, PadStickHasADeadZoneAndUpIsPositive) {
    struct Case {
        Sint16 value;
        float vertical;
    };
    // SDL's stick y grows downwards, so the sign flips. 3000 is about 0.09 of full travel and
    // reads as zero. -19660 is 0.6 of travel yet gives 0.5, which fits a dead zone of 0.2 with the
    // rest stretched to the full range: (0.6 - 0.2) / 0.8.
    for (const Case& c : {Case{-32767, 1.0f}, Case{32767, -1.0f}, Case{3000, 0.0f}, Case{-19660, 0.5f}}) {
        input->handle_event(pad_axis(SDL_CONTROLLER_AXIS_LEFTY, c.value, 7));
        engine.frame(1.0f / 60.0f);
        EXPECT_NEAR(VirtualInput::axis("Vertical"), c.vertical, 1e-3f) << c.value;
    }
}

// A pad that is pulled out sends no button-up or centring event, so without this handling the hero
// would keep running and jumping.
TEST_F(InputSystemTest, UnpluggingAPadLetsGoOfWhatItHeld) {
    SDL_Event a{};
    a.type = SDL_CONTROLLERBUTTONDOWN;
    a.cbutton.which = 7;
    a.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    input->handle_event(a);
    input->handle_event(pad_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767, 7));
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(VirtualInput::button("Jump"));
    EXPECT_FLOAT_EQ(VirtualInput::axis("Horizontal"), 1.0f);
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // For a removal SDL puts the joystick instance id here, so it must match the 7 used by the
    // button and axis events above.
    removed.cdevice.which = 7;
    input->handle_event(removed);
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(VirtualInput::button("Jump"));
    // Letting go also gives the release edge, so code waiting for button_up still gets it.
    EXPECT_TRUE(VirtualInput::button_up("Jump"));
    EXPECT_FLOAT_EQ(VirtualInput::axis("Horizontal"), 0.0f);
}

TEST_F(InputSystemTest, SettingsReplaceBindingsPerActionAndUnknownNamesAreWarned) {
    StaticRegistry::reset_all();
    // One good and one unknown name for the same action: the unknown one is reported and J still
    // works. The list replaces the default keys of Jump, so Space stops jumping.
    input->set_bindings(nlohmann::json{{"Jump", {"J", "NoSuchKey"}}}, nlohmann::json::object());
    EXPECT_TRUE(Log::contains("warning: input binding /keys/Jump: unknown key \"NoSuchKey\""));
    input->handle_event(key(SDL_SCANCODE_SPACE, true));
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(VirtualInput::button("Jump"));
    input->handle_event(key(SDL_SCANCODE_J, true));
    input->handle_event(key(SDL_SCANCODE_LSHIFT, true));
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(VirtualInput::button("Jump"));
    EXPECT_TRUE(VirtualInput::button("Sprint")) << "actions not named keep their defaults";
}

TEST_F(InputSystemTest, ShippedSettingsCarryTheDefaultBindingsWithoutProblems) {
    namespace fs = std::filesystem;
    const fs::path user = fs::temp_directory_path() / "mh_input_test_settings.json";
    // A file left by an earlier run would override the defaults and spoil the comparison below.
    fs::remove(user);
    ASSERT_TRUE(Settings::load(fs::path(MH_SOURCE_DIR) / "assets/settings/defaults.json", user));
    // Drops what loading the settings logged, so that the loop below sees messages from the
    // bindings alone; any line at all fails the test.
    Log::clear_recent();
    input->load_bindings_from_settings();
    // Equality works both ways: a default binding changed in the code or in the shipped file must
    // be changed in the other too.
    EXPECT_EQ(Settings::section("keys"), InputBindings::default_keys());
    EXPECT_EQ(Settings::section("pad"), InputBindings::default_pad());
    for (std::string_view line : Log::recent()) ADD_FAILURE() << line;
    Settings::reset();
    fs::remove(user);
}

} // namespace
