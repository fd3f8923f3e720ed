// The frame's limits and the handles' and routines' edges: a long frame counts as 1/3 s, at
// most 8 physics steps run in one frame, a freed handle slot given to a new object leaves the
// old handle empty, and routines waiting on a condition or on real time resume when they should.
#include "tests/core/CoreFixture.h"

#include "platform/core/Routine.h"

#include <cmath>
#include <functional>

namespace {
int fixed_updates(const std::vector<std::string>& journal) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), "r.fixed_update"));
}

class Sleeper : public Behaviour<Sleeper> {
  public:
    std::vector<std::string> steps;
    bool go = false;
    Routine until_go() {
        co_await wait_until([this] { return go; });
        steps.push_back("go@" + std::to_string(Time::frame_count()));
    }
    Routine real(float seconds) {
        co_await wait_realtime(seconds);
        steps.push_back("real@" + std::to_string(Time::frame_count()));
    }
};
} // namespace

TEST_F(CoreTest, LongFramesCountAsAThirdOfASecondAndRunAtMostEightSteps) {
    add_recorder(scene().create_object("g"), "r");
    frames(1, 0.0f); // wake and start
    take_journal();
    struct Case {
        float real_dt;
        float scale;
        double game_seconds; // game time the frame adds
        int steps;           // physics steps it runs
    };
    const std::vector<Case> cases = {
        {0.1f, 1.0f, 0.1, 5},
        {1.0f, 1.0f, 1.0 / 3.0, 8},  // clamped to 1/3 s = 16 steps' worth, capped at 8
        {10.0f, 1.0f, 1.0 / 3.0, 8}, // a stall of seconds is no longer
        {0.16f, 1.0f, 0.16, 8},      // exactly the cap
        {1.0f, 0.5f, 1.0 / 6.0, 8},  // the clamp applies before the time scale
        {0.3f, 0.0f, 0.0, 0},        // frozen
    };
    for (const Case& c : cases) {
        Time::set_time_scale(c.scale);
        const double before = Time::time();
        frames(1, c.real_dt);
        EXPECT_NEAR(Time::time() - before, c.game_seconds, 1e-6) << c.real_dt << " s at scale " << c.scale;
        EXPECT_EQ(fixed_updates(take_journal()), c.steps) << c.real_dt << " s at scale " << c.scale;
        // Time carried over from a capped frame is at most one step: the next short frame of
        // 0.01 s runs at most one step and never catches up the dropped ones.
        Time::set_time_scale(1.0f);
        frames(1, 0.01f);
        EXPECT_LE(fixed_updates(take_journal()), 1) << "after " << c.real_dt << " s";
        frames(1, 0.02f);
        take_journal();
    }
}

TEST_F(CoreTest, AFreedSlotReusedByANewObjectLeavesTheOldHandleEmpty) {
    GameObject& first = scene().create_object("first");
    Recorder& old_recorder = add_recorder(first, "old");
    const Ref<GameObject> old_object(&first);
    const Ref<Recorder> old_component(&old_recorder);
    const HandleId old_id = old_object.id();
    scene().destroy(first);
    frames(1);
    // New objects take the freed slots (the free list is reused first).
    std::vector<Ref<GameObject>> fresh;
    bool reused = false;
    for (int i = 0; i < 8 && !reused; ++i) {
        GameObject& g = scene().create_object("new" + std::to_string(i));
        add_recorder(g, "new");
        fresh.emplace_back(&g);
        reused = fresh.back().id().index == old_id.index;
    }
    ASSERT_TRUE(reused) << "a freed slot is given out again";
    EXPECT_EQ(old_object.try_get(), nullptr);
    EXPECT_EQ(old_component.try_get(), nullptr);
    EXPECT_FALSE(old_object);
    EXPECT_THROW(old_object.get(), MissingReference);
    EXPECT_NE(fresh.back().try_get(), nullptr) << "the new handle resolves";
}

TEST_F(CoreTest, WaitUntilResumesInThePassWhereItsConditionHolds) {
    Sleeper& s = scene().create_object("s").add_component<Sleeper>();
    s.start_routine(s.until_go());
    frames(5);
    EXPECT_TRUE(s.steps.empty());
    Time::set_time_scale(0.0f); // a condition is checked while frozen too
    s.go = true;
    const auto frame = Time::frame_count() + 1;
    frames(1);
    EXPECT_EQ(s.steps, (std::vector<std::string>{"go@" + std::to_string(frame)}));
    frames(3);
    EXPECT_EQ(s.steps.size(), 1u) << "once";
}

TEST_F(CoreTest, WaitRealtimeCountsUnscaledTimeAlsoWhileFrozen) {
    Sleeper& s = scene().create_object("s").add_component<Sleeper>();
    Time::set_time_scale(0.0f);
    s.start_routine(s.real(0.5f));
    const auto start = Time::frame_count();
    frames(29); // 29/60 s: not yet
    EXPECT_TRUE(s.steps.empty());
    frames(1); // 30/60 s
    EXPECT_EQ(s.steps, (std::vector<std::string>{"real@" + std::to_string(start + 30)}));
    // Long frames: real time is not clamped like game time.
    s.start_routine(s.real(2.0f));
    const auto long_start = Time::frame_count();
    frames(1, 1.0f);
    EXPECT_EQ(s.steps.size(), 1u);
    frames(1, 1.0f);
    EXPECT_EQ(s.steps.back(), "real@" + std::to_string(long_start + 2));
}
