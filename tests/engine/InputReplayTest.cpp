// Input recordings: what the devices gave a run (through SDL's own queue), the frames' durations
// and the window size come back frame for frame in a replay; damaged recordings are refused
// with their line.
#include "platform/engine/InputReplay.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/InputRecorder.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

namespace {
/// Writes down, every frame, what the game would read from its input.
class Watcher : public EngineSystem {
  public:
    std::vector<std::string> trace;
    // Sampled at the end of the frame, once the input pass has applied that frame's events.
    // Rounding to four decimals and whole pixels makes 1/60 read 0.0167.
    void end_frame() override {
        char line[160];
        std::snprintf(line, sizeof line,
                      "frame %lld dt %.4f jump %d down %d pointer %d at %.0f,%.0f screen %.0fx%.0f",
                      static_cast<long long>(Time::frame_count()), Time::unscaled_delta_time(),
                      VirtualInput::button("Jump"), VirtualInput::button_down("Jump"),
                      VirtualInput::pointer_held(), VirtualInput::pointer_position().x,
                      VirtualInput::pointer_position().y, Screen::width(), Screen::height());
        trace.emplace_back(line);
    }
};

/// Runs before the input pass of each frame and puts that frame's device events in SDL's queue.
class Device : public EngineSystem {
  public:
    // Keyed by frame number, the first frame being 1. Looking up a frame without events inserts an
    // empty list, so nothing is pushed for it.
    std::map<std::int64_t, std::vector<SDL_Event>> events;
    // The frame counter already holds the new frame's number here: events[3] must show in the line
    // for frame 3. SDL_PushEvent copies the event into the queue.
    void begin_frame(float) override {
        for (SDL_Event& e : events[Time::frame_count()]) SDL_PushEvent(&e);
    }
};

// Only the scancode is filled in, not the key symbol, so the "Jump" binding has to match on the
// physical key. Zeroing first gives the other fields, such as modifiers, a defined value.
SDL_Event key(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// SDL gives finger positions as fractions of the window, so x 0.25 in a window 1280 wide is pixel
// 320. The ids are fixed, which makes a down, a motion and an up belong to one finger.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 9;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// This state is shared by the whole process, so both runs start from here. Without the reset the
// replay would go on counting frames from 8, with the key of the first run still held.
void fresh_input() {
    Time::reset();
    SceneManager::reset();
    VirtualInput::reset();
    Screen::set_size(Vec2(1280, 720));
}
} // namespace

TEST(InputReplay, ARecordedRunsInputComesBackFrameForFrame) {
    TempDir dir;
    const std::string file = (dir / "session.jsonl").string();
    const float frame = 1.0f / 60.0f;
    // Two of the eight, 0.05 and 0.001, differ from the header's frame_time, so the replay can
    // match only if durations are kept per frame.
    const std::vector<float> durations = {frame, 0.05f, frame, frame, frame, frame, 0.001f, frame};
    std::vector<std::string> recorded;
    {
        fresh_input();
        Engine engine;
        // Added in the order they must act: Device fills SDL's queue before InputSystem reads it,
        // and Watcher samples the result. The engine owns them, so these references end with this
        // block.
        auto& device = static_cast<Device&>(engine.add_system(std::make_unique<Device>()));
        auto& recorder = static_cast<InputRecorder&>(engine.add_system(std::make_unique<InputRecorder>()));
        auto& input = static_cast<InputSystem&>(engine.add_system(std::make_unique<InputSystem>(true)));
        auto& watcher = static_cast<Watcher&>(engine.add_system(std::make_unique<Watcher>()));
        std::string error;
        ASSERT_TRUE(recorder.open(file, {{"frame_time", frame}, {"scene", "Yard"}}, &input, error)) << error;
        input.set_event_tap([&](const SDL_Event& e) { recorder.event(e); });
        // Events left in the queue by SDL itself or by an earlier test would otherwise be recorded
        // as part of frame 1.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Space goes down in frame 3, up in 5 and down again in 7; the finger is down from 4 to 7.
        // Frames 5 and 7 carry two events each, and the key is still held when the recording ends.
        device.events[3] = {key(SDL_KEYDOWN, SDL_SCANCODE_SPACE)};
        device.events[4] = {finger(SDL_FINGERDOWN, 0.25f, 0.5f)};
        device.events[5] = {finger(SDL_FINGERMOTION, 0.5f, 0.5f), key(SDL_KEYUP, SDL_SCANCODE_SPACE)};
        device.events[7] = {finger(SDL_FINGERUP, 0.5f, 0.5f), key(SDL_KEYDOWN, SDL_SCANCODE_SPACE)};
        for (float dt : durations) engine.frame(dt);
        // The count is 8 at this point; replay.frames() must return it although the last device
        // event came in frame 7.
        recorder.finish(Time::frame_count());
        // Copied because the watcher is destroyed with the engine at the end of the block.
        recorded = watcher.trace;
    }
    // Entry 2 is frame 3, and 40 characters reach just past "pointer ". Without this check two
    // runs that both ignored the key would compare equal.
    ASSERT_EQ(recorded[2].substr(0, 40), "frame 3 dt 0.0167 jump 1 down 1 pointer ")
        << "the key went through the bindings";

    InputReplay replay;
    std::string error;
    ASSERT_TRUE(replay.load(file, error)) << error;
    EXPECT_EQ(replay.frames(), 8);
    EXPECT_EQ(replay.header()["scene"], "Yard");
    fresh_input();
    Screen::set_size(Vec2(640, 480)); // the recording's window size must win over this
    Engine engine;
    auto& input = static_cast<InputSystem&>(engine.add_system(std::make_unique<InputSystem>(false)));
    auto& watcher = static_cast<Watcher&>(engine.add_system(std::make_unique<Watcher>()));
    input.set_feed([&](InputSystem& in) { replay.feed(in); });
    for (std::int64_t f = 1; f <= replay.frames(); ++f) engine.frame(replay.frame_duration(f));
    EXPECT_EQ(watcher.trace, recorded);
}

// Each text must be refused with a message that contains the given part. A number can be valid
// JSON and still be refused: dt 1e39 is beyond the largest float, about 3.4e38.
TEST(InputReplay, DamagedRecordingsAreRefusedWithTheirLine) {
    const std::string head = R"({"recording": "monsterhero input", "version": 1, "frame_time": 0.02})";
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "line 1: the recording is empty"},
        {"\n\n\n", "line 1: the recording is empty"},
        {"not json", "line 1: not a JSON object"},
        {R"({"recording": "something else", "version": 1, "frame_time": 0})",
         "line 1: not an input recording"},
        {R"({"recording": "monsterhero input", "version": 2, "frame_time": 0})",
         "line 1: not an input recording"},
        {R"({"recording": "monsterhero input", "version": 1, "frame_time": -1})",
         "line 1: \"frame_time\" must be"},
        {head + "\n[1, 2]", "line 2: not a JSON object"},
        {head + "\n" + R"({"frame": 0, "dt": 0.02})", "line 2: expected a \"frame\" number from 1"},
        {head + "\n" + R"({"frame": 1e12, "dt": 0.02})", "line 2: expected a \"frame\" number from 1"},
        {head + "\n" + R"({"frame": 2, "dt": 0})", "line 2: \"dt\" must be a number > 0"},
        {head + "\n" + R"({"frame": 2, "window": [0, 720, 1, 1]})",
         "line 2: \"window\" must hold numbers > 0"},
        {head + "\n" + R"({"frame": 2, "event": {"type": "teleport"}})",
         "line 2: unknown event type \"teleport\""},
        {head + "\n" +
             R"({"frame": 2, "event": {"type": "key_down", "scancode": 99999, "mod": 0, "repeat": 0}})",
         "line 2: key scancode 99999 is out of range"},
        {head + "\n" + R"({"frame": 2, "event": {"type": "pad_axis", "which": 0, "axis": 1}})",
         "line 2: event field \"value\" is missing or not a number"},
        {head + "\n" + R"({"frame": 2, "action": "tap", "args": [3]})",
         "line 2: action arguments must be strings"},
        {head + "\n" + R"({"frame": 2, "teleport": true})", "line 2: expected \"dt\", \"window\""},
        {head + "\n" + R"({"end": 5})" + "\n" + R"({"frame": 6, "dt": 0.02})", "line 3: lines after the end"},
        // Found by fuzzing: a header of the wrong types threw out of the reader, and numbers past
        // the float range were narrowed to float unchecked.
        {R"({"recording": 7, "version": 1, "frame_time": 0})", "line 1: not an input recording"},
        {R"({"recording": "monsterhero input", "version": "1", "frame_time": 0})",
         "line 1: not an input recording"},
        {R"({"recording": "monsterhero input", "version": 1, "frame_time": 1e300})",
         "line 1: \"frame_time\" must be"},
        {R"({"recording": "monsterhero input", "version": 1, "frame_time": 0, "scene": 3})",
         "line 1: \"scene\" must be a name"},
        {R"({"recording": "monsterhero input", "version": 1, "frame_time": 0, "settings": []})",
         "line 1: \"settings\" must be an object"},
        {R"({"recording": "monsterhero input", "version": 1, "frame_time": 0, "prefs": 1})",
         "line 1: \"prefs\" must be an object"},
        {head + "\n" + R"({"frame": 2, "dt": 1e39})", "line 2: \"dt\" must be a number > 0"},
        {head + "\n" + R"({"frame": 2, "window": [1e300, 720, 1, 1]})",
         "line 2: \"window\" must hold numbers > 0"},
        {head + "\n" +
             R"({"frame": 2, "event": {"type": "pad_axis", "which": 0, "axis": 1, "value": 1e300}})",
         "line 2: event field \"value\" is out of range"},
        {head + "\n" + R"({"frame": 2, "event": {"type": "pad_down", "which": 0, "button": 256}})",
         "line 2: event field \"button\" is out of range"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string file = (dir / "bad.jsonl").string();
        // The temporary stream is flushed and closed at the end of this statement, so load sees
        // the full text. Truncating removes what the previous case wrote.
        std::ofstream(file, std::ios::trunc) << c.text;
        InputReplay replay;
        std::string error;
        EXPECT_FALSE(replay.load(file, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

// There is no "end" line here. The length then comes from the last line's frame, 9, and the quit
// event in frame 4 does not shorten it.
TEST(InputReplay, ARecordingCutShortReplaysUpToItsLastFrame) {
    TempDir dir;
    const std::string file = (dir / "cut.jsonl").string();
    std::ofstream(file) << R"({"recording": "monsterhero input", "version": 1, "frame_time": 0.02})"
                        << "\n"
                        << R"({"frame": 4, "event": {"type": "quit"}})"
                        << "\n"
                        << R"({"frame": 9, "action": "press", "args": ["Jump"], "line": 3})"
                        << "\n";
    InputReplay replay;
    std::string error;
    ASSERT_TRUE(replay.load(file, error)) << error;
    EXPECT_EQ(replay.frames(), 9);
    // No line gives frame 5 a duration, so it falls back to the header's frame_time.
    EXPECT_FLOAT_EQ(replay.frame_duration(5), 0.02f);
    ASSERT_EQ(replay.actions().size(), 1u);
    EXPECT_EQ(replay.actions()[0].verb, "press");
    EXPECT_EQ(replay.actions()[0].at, 9.0);
}
