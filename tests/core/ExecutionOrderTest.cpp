// The per-type execution order: lower orders wake, start and run first within one moment;
// equal orders keep creation order.
#include "tests/core/CoreFixture.h"

using Journal = std::vector<std::string>;

namespace {
/// Records like Recorder, registered to run before every order-0 type.
class EarlyRecorder : public Behaviour<EarlyRecorder, Recorder> {
  public:
    static void describe(Describe<EarlyRecorder>& d) { d.execution_order(-10); }
};
/// Records like Recorder, registered to run after every order-0 type.
class LateRecorder : public Behaviour<LateRecorder, Recorder> {
  public:
    static void describe(Describe<LateRecorder>& d) { d.execution_order(10); }
};

template <class T> T& add_labelled(GameObject& g, std::string label) {
    Recorder::next_label = std::move(label);
    T& r = g.add_component<T>();
    Recorder::next_label = "r";
    return r;
}

Journal only(const Journal& j, const std::string& hook) {
    Journal out;
    for (const auto& e : j) {
        if (e.ends_with("." + hook)) out.push_back(e);
    }
    return out;
}
} // namespace

TEST_F(CoreTest, LowerExecutionOrderWakesStartsAndRunsFirstEqualOrdersKeepCreationOrder) {
    // Built before the scene begins, as a loaded scene is: late first, early last in creation.
    auto fresh = std::make_unique<Scene>("ordered");
    GameObject& a = fresh->create_object("a");
    add_labelled<LateRecorder>(a, "late");
    add_labelled<Recorder>(a, "r1");
    GameObject& b = fresh->create_object("b");
    add_labelled<Recorder>(b, "r2");
    add_labelled<EarlyRecorder>(b, "early");
    take_journal();
    SceneManager::start_scene(std::move(fresh));

    const Journal woken = take_events();
    EXPECT_EQ(only(woken, "awake"), (Journal{"early.awake", "r1.awake", "r2.awake", "late.awake"}));
    EXPECT_EQ(only(woken, "on_enable"),
              (Journal{"early.on_enable", "r1.on_enable", "r2.on_enable", "late.on_enable"}));

    frames(2); // the second frame brings the first physics step
    const Journal ran = take_journal();
    EXPECT_EQ(only(ran, "start"), (Journal{"early.start", "r1.start", "r2.start", "late.start"}));
    EXPECT_EQ(only(ran, "fixed_update"),
              (Journal{"early.fixed_update", "r1.fixed_update", "r2.fixed_update", "late.fixed_update"}));
    EXPECT_EQ(only(ran, "late_update"),
              (Journal{"early.late_update", "r1.late_update", "r2.late_update", "late.late_update",
                       "early.late_update", "r1.late_update", "r2.late_update", "late.late_update"}));

    // A component created during play with a low order joins ahead of those already running;
    // one created with order 0 joins after the order-0 components already there.
    Scene& s = *SceneManager::active_scene();
    GameObject& c = s.create_object("c");
    add_labelled<Recorder>(c, "r3");
    add_labelled<EarlyRecorder>(c, "early2");
    take_journal();
    frames(1);
    EXPECT_EQ(only(take_journal(), "update"), (Journal{"early.update", "early2.update", "r1.update",
                                                       "r2.update", "r3.update", "late.update"}));
}

TEST_F(CoreTest, AClonedTreeWakesInExecutionOrder) {
    GameObject& prototype = scene().create_object("proto");
    prototype.set_active(false);
    GameObject& child = scene().create_object("child", &prototype.transform());
    add_labelled<LateRecorder>(prototype, "late");
    add_labelled<EarlyRecorder>(child, "early");
    take_journal();
    prototype.set_active(true);
    take_journal();
    scene().instantiate(prototype);
    EXPECT_EQ(only(take_events(), "awake"), (Journal{"early.awake", "late.awake"}))
        << "a clone that is active at once wakes as one batch, lower orders first";
}
