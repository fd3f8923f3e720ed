// Delayed calls, repeating calls and routines: game time, time scale 0, destruction, deactivation.
#include "tests/core/CoreFixture.h"

#include "platform/core/Routine.h"

namespace {
class Waiter : public Behaviour<Waiter> {
  public:
    std::vector<std::string> steps;
    // Waits 0.5 s, then for all of nested, which takes another 0.25 s, so "end" is due 0.75 s
    // after the start.
    Routine walk() {
        steps.push_back("begin");
        co_await wait_seconds(0.5f);
        steps.push_back("half");
        co_await nested();
        steps.push_back("end");
    }
    Routine nested() {
        co_await wait_seconds(0.25f);
        steps.push_back("nested");
    }
    // Never returns by itself; it lasts until it is stopped or its object is deactivated or
    // destroyed. The tick comes before the wait, so starting the routine already logs one.
    Routine every_frame() {
        for (;;) {
            steps.push_back("tick");
            co_await next_frame();
        }
    }
};

int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}
} // namespace

TEST_F(CoreTest, DelayedCallFiresOnceWhenItsGameTimeComes) {
    Recorder& r = add_recorder(scene().create_object("g"), "r");
    frames(1);
    r.invoke("Ping", 4.0f); // due at 1/60 + 4 s
    // One frame short of the 240 that make up 4 s, to catch a call that fires early.
    frames(239);
    EXPECT_EQ(r.calls, 0);
    frames(1);
    EXPECT_EQ(r.calls, 1) << "exactly 240 frames of 1/60 s later";
    frames(300);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.is_invoking("Ping"));
}

TEST_F(CoreTest, TimeScaleZeroHoldsDelaysRepeatsAndRoutines) {
    GameObject& g = scene().create_object("g");
    Recorder& r = add_recorder(g, "r");
    Waiter& w = g.add_component<Waiter>();
    frames(1);
    // Due at 0.1 s and every 0.1 s after that, so the 12 frames below (0.2 s) bring two calls.
    r.invoke_repeating("Ping", 0.1f, 0.1f);
    w.start_routine(w.walk());
    EXPECT_EQ(w.steps, (std::vector<std::string>{"begin"})) << "a routine runs at once up to its first wait";
    frames(12); // 0.2 s
    EXPECT_EQ(r.calls, 2);

    Time::set_time_scale(0.0f);
    // At normal speed these frames would be 10 s, enough for a hundred calls and the whole
    // routine.
    frames(600);
    EXPECT_EQ(r.calls, 2);
    EXPECT_EQ(w.steps.size(), 1u);

    Time::set_time_scale(1.0f);
    // With the earlier 12 this makes 30 frames, or 0.5 s: the fifth call falls due and the first
    // wait ends. The next 15 frames cover the 0.25 s of the nested routine.
    frames(18); // 0.5 s of game time since the start
    EXPECT_EQ(r.calls, 5);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"begin", "half"}));
    frames(15);
    EXPECT_EQ(w.steps, (std::vector<std::string>{"begin", "half", "nested", "end"}))
        << "awaited routine ran first";
    r.cancel_invoke("Ping");
    const int calls = r.calls;
    frames(60);
    EXPECT_EQ(r.calls, calls);
}

TEST_F(CoreTest, NothingRunsForADestroyedComponent) {
    GameObject& g = scene().create_object("g");
    Recorder& r = add_recorder(g, "r");
    Waiter& w = g.add_component<Waiter>();
    // The first of these calls is due after 6 frames, but the object is destroyed after one, so
    // all of them are still pending then.
    r.invoke("Ping", 0.1f);
    r.invoke_repeating("Ping", 0.2f, 0.2f);
    w.start_routine(w.every_frame());
    frames(1);
    scene().destroy(g);
    frames(1);
    take_journal();
    frames(60);
    EXPECT_EQ(count(take_journal(), "r.Ping"), 0);
    // The entries have to be gone from the scene's lists, not just skipped when their time comes.
    EXPECT_EQ(scene().routines().size(), 0u);
    EXPECT_EQ(scene().invokes().size(), 0u);
}

TEST_F(CoreTest, DeactivationStopsRoutinesButNotDelayedCalls) {
    GameObject& g = scene().create_object("g");
    Recorder& r = add_recorder(g, "r");
    Waiter& w = g.add_component<Waiter>();
    w.start_routine(w.every_frame());
    r.invoke("Ping", 0.1f);
    frames(2);
    g.set_active(false);
    // The object is inactive but not destroyed, so w and r can still be read.
    const std::size_t ticks = w.steps.size();
    // The call was due 6 frames after it was set and 2 have passed, so its time comes while the
    // object is inactive.
    frames(12);
    EXPECT_EQ(w.steps.size(), ticks) << "a routine ends when its object is deactivated";
    EXPECT_EQ(r.calls, 1) << "a delayed call keeps its time on an inactive object";
    g.set_active(true);
    frames(5);
    EXPECT_EQ(w.steps.size(), ticks) << "reactivation does not resume a stopped routine";
    // A started routine gets a nonzero id; 0 means that none was started, as the last check
    // expects.
    EXPECT_EQ(w.start_routine(w.every_frame()) != 0, true);
    g.set_active(false);
    EXPECT_EQ(w.start_routine(w.every_frame()), 0u) << "no routine starts on an inactive object";
}

TEST_F(CoreTest, StopAllRoutinesEndsOnlyThatComponentsRoutines) {
    GameObject& g = scene().create_object("g");
    Waiter& a = g.add_component<Waiter>();
    // Both components sit on the same object, so a stop that worked on the whole object would end
    // b's routine too.
    Waiter& b = g.add_component<Waiter>();
    a.start_routine(a.every_frame());
    b.start_routine(b.every_frame());
    frames(3);
    a.stop_all_routines();
    const std::size_t a_ticks = a.steps.size(), b_ticks = b.steps.size();
    frames(3);
    EXPECT_EQ(a.steps.size(), a_ticks);
    EXPECT_EQ(b.steps.size(), b_ticks + 3);
}

TEST_F(CoreTest, NextFrameRoutinesRunWhileFrozen) {
    GameObject& g = scene().create_object("g");
    Waiter& w = g.add_component<Waiter>();
    Time::set_time_scale(0.0f);
    w.start_routine(w.every_frame());
    frames(3);
    // One tick at the start and one in each of the three frames. A wait in seconds would not move
    // on here, because game time stands still.
    EXPECT_EQ(w.steps.size(), 4u) << "a frame wait counts frames, not game time";
}

TEST_F(CoreTest, UnknownMethodIsReportedAndNotScheduled) {
    Recorder& r = add_recorder(scene().create_object("g"), "r");
    r.invoke("NoSuchMethod", 1.0f);
    // Without a name the question covers any pending call of this component.
    EXPECT_FALSE(r.is_invoking());
    ASSERT_FALSE(Log::recent().empty());
    EXPECT_NE(Log::recent().back().find("NoSuchMethod"), std::string::npos);
}
