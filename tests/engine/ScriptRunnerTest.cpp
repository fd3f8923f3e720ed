// Scripted play: the format's errors, and a run that taps, holds, presses and expects.
#include "platform/core/StaticRegistry.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/app/Log.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Tappable.h"
#include "platform/core/Time.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/input/VirtualInput.h"

#include <gtest/gtest.h>

namespace {
class FakeButton : public Behaviour<FakeButton>, public Tappable {
public:
    int taps = 0;
    bool takes_taps = true;
    bool tap() override {
        if (!takes_taps) return false;
        ++taps;
        return true;
    }
};

class Watcher : public Behaviour<Watcher> {
public:
    std::vector<std::int64_t> jump_down_frames;
    std::vector<std::int64_t> back_frames;
    float last_axis = 0.0f;
    void update() override {
        if (VirtualInput::button_down("Jump")) jump_down_frames.push_back(Time::frame_count());
        if (VirtualInput::back_pressed()) back_frames.push_back(Time::frame_count());
        last_axis = VirtualInput::axis("Horizontal");
    }
};

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_platform_statics();
        StaticRegistry::reset_all();
        Log::set_echo(false);
        engine_ = std::make_unique<Engine>();
        runner_ = static_cast<ScriptRunner*>(&engine_->add_system(std::make_unique<ScriptRunner>()));
        Scene& s = SceneManager::start_scene(std::make_unique<Scene>("Menu"));
        GameObject& canvas = s.create_object("Canvas");
        button_ = &s.create_object("Play", &canvas.transform()).add_component<FakeButton>();
        watcher_ = &s.create_object("Watcher").add_component<Watcher>();
    }
    void TearDown() override {
        engine_.reset();
        StaticRegistry::reset_all();
    }
    void run_frames(int n) {
        for (int i = 0; i < n && !runner_->quit_requested(); ++i) engine_->frame(1.0f / 60.0f);
    }
    std::unique_ptr<Engine> engine_;
    ScriptRunner* runner_ = nullptr;
    FakeButton* button_ = nullptr;
    Watcher* watcher_ = nullptr;
};
}  // namespace

TEST(ScriptFormat, MalformedLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"at soon tap Play", "line 1: \"soon\" is not a moment"},
        {"# fine\n1 dance", "line 2: unknown action \"dance\""},
        {"1 tap", "line 1: \"tap\" needs 1 argument"},
        {"1 axis Horizontal", "line 1: \"axis\" needs 2 arguments"},
        {"1 axis Horizontal left", "line 1: axis value \"left\" is not a number"},
        {"at", "line 1: expected a moment"},
        {"frame 3", "line 1: expected an action"},
    };
    for (const Case& c : cases) {
        ScriptRunner r;
        std::string error;
        EXPECT_FALSE(r.load_text(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

TEST_F(ScriptTest, ActionsRunAtTheirMomentsAndAreLogged) {
    std::string error;
    ASSERT_TRUE(runner_->load_text("at 0.1 tap Canvas/Play\n"
                                   "frame 10 press Jump\n"
                                   "+0.05 axis Horizontal -0.5\n"
                                   "frame 20 back\n"
                                   "frame 21 expect-object Watcher\n"
                                   "frame 22 quit\n",
                                   error))
        << error;
    Time::set_time_scale(0.0f);  // a frozen game: the play clock still runs
    run_frames(100);
    EXPECT_TRUE(runner_->quit_requested());
    EXPECT_FALSE(runner_->failed());
    EXPECT_EQ(button_->taps, 1);
    EXPECT_EQ(watcher_->jump_down_frames, (std::vector<std::int64_t>{10})) << "pressed in exactly one frame";
    EXPECT_FALSE(VirtualInput::button("Jump")) << "a press lets go in the next frame";
    EXPECT_FLOAT_EQ(watcher_->last_axis, -0.5f);
    EXPECT_EQ(watcher_->back_frames, (std::vector<std::int64_t>{20}));
    EXPECT_TRUE(Log::contains("script: [game 0.000 s, frame 6] tap Canvas/Play"));
}

TEST_F(ScriptTest, AFailedLineFailsTheScript) {
    for (const char* text : {"frame 2 tap Nowhere", "frame 2 tap Watcher", "frame 2 expect-scene Other",
                             "frame 2 expect-log \"never written\""}) {
        ScriptRunner r;
        std::string error;
        ASSERT_TRUE(runner_->load_text(text, error));
        run_frames(3);
        EXPECT_TRUE(runner_->failed()) << text;
        SetUp();
    }
    button_->takes_taps = false;
    std::string error;
    ASSERT_TRUE(runner_->load_text("frame 2 tap Play", error));
    run_frames(3);
    EXPECT_TRUE(runner_->failed()) << "a button that takes no tap";
}
