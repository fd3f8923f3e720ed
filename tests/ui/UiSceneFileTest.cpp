// A HUD scene file run by the engine with the input, audio and UI systems, driven by SDL touch
// events as a phone would send them.
#include "platform/app/Log.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the fixture scene "hud" through the engine loop: SDL finger events go to InputSystem,
// UiSystem turns them into button, axis and binding results, and a silent AudioSystem records the
// clips played. An event handed over between two frames shows its effect in the next frame().
// Finger positions are pixels divided by the screen size, as SDL reports touches from 0 to 1, so
// the screen size must be set before an event is built.
SDL_Event finger(Uint32 type, SDL_FingerID id, Vec2 pixels) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = pixels.x / Screen::width();
    e.tfinger.y = pixels.y / Screen::height();
    return e;
}

class UiSceneFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        register_ui_statics();
        StaticRegistry::reset_all();
        AssetLibrary::set_root(std::string(MH_SOURCE_DIR) + "/assets");
        Screen::set_size(Vec2(1280.0f, 720.0f));
        // The scene's component types must be known before load_now builds the scene from its
        // file.
        register_ui_types();
        register_audio_types();
        // The engine owns the systems; the pointers kept here last as long as it does.
        input = static_cast<InputSystem*>(&engine.add_system(std::make_unique<InputSystem>(false)));
        audio = static_cast<AudioSystem*>(
            &engine.add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent)));
        engine.add_system(std::make_unique<UiSystem>());
        LoadReport report;
        // A fatal failure in SetUp keeps the test body from running on a missing scene.
        ASSERT_TRUE(
            SceneManager::set_content_root(std::string(MH_SOURCE_DIR) + "/tests/ui/fixtures", report));
        ASSERT_TRUE(SceneManager::load_now("hud", report)) << report.text();
    }
    void TearDown() override { StaticRegistry::reset_all(); }
    void frame() { engine.frame(1.0f / 60.0f); }

    Engine engine;
    InputSystem* input = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(UiSceneFileTest, ATouchOnTheJumpButtonIsPressedInExactlyOneFrame) {
    const Vec2 jump(1280.0f - 150.0f, 720.0f - 150.0f);
    frame();
    input->handle_event(finger(SDL_FINGERDOWN, 7, jump));
    int down = 0, held = 0, up = 0;
    for (int i = 0; i < 6; ++i) {
        // Down before frame 0 and up before frame 3: frames 0 to 2 count as held, frame 3 as the
        // release, and the last two add nothing.
        if (i == 3) input->handle_event(finger(SDL_FINGERUP, 7, jump));
        frame();
        down += VirtualInput::button_down("Jump");
        held += VirtualInput::button("Jump");
        up += VirtualInput::button_up("Jump");
    }
    EXPECT_EQ(down, 1);
    EXPECT_EQ(held, 3);
    EXPECT_EQ(up, 1);
}

TEST_F(UiSceneFileTest, ATapRunsTheBindingFromTheSceneFileWithItsArgumentAndClick) {
    Image* health = SceneManager::active_scene()->find("HUD/Health")->get_component<Image>();
    ASSERT_TRUE(health);
    const Vec2 hurt(1280.0f - 100.0f, 50.0f);
    frame();
    input->handle_event(finger(SDL_FINGERDOWN, 3, hurt));
    frame();
    input->handle_event(finger(SDL_FINGERUP, 3, hurt));
    frame();
    // One frame more, so that a repeated click sound would show in the count below.
    frame();
    EXPECT_FLOAT_EQ(health->fill_amount, 0.25f);
    ASSERT_EQ(audio->played().size(), 1u);
    EXPECT_EQ(audio->played()[0].clip, "button_click");
}

TEST_F(UiSceneFileTest, TheStickAndAButtonHeldByTwoFingers) {
    frame();
    // 120 pixels above the stick's centre at (200, 520); the press alone steers, without a move.
    input->handle_event(
        finger(SDL_FINGERDOWN, 1, Vec2(200.0f, 720.0f - 200.0f - 120.0f))); // stick, pushed up
    input->handle_event(finger(SDL_FINGERDOWN, 2, Vec2(1280.0f - 150.0f, 720.0f - 150.0f)));
    frame();
    EXPECT_NEAR(VirtualInput::axis("Vertical"), 1.0f, 1e-4f);
    EXPECT_TRUE(VirtualInput::button("Jump"));
    EXPECT_TRUE(VirtualInput::pointer_held()) << "the first finger is the primary pointer";
}

} // namespace
