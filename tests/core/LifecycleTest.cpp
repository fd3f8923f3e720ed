// Lifecycle hooks across activation changes, enabling, removal and destruction.
#include "tests/core/CoreFixture.h"

using Journal = std::vector<std::string>;

// Activation, enabling and removal are taken in turn on one pair of components, so each block
// depends on the state the block before left behind.
TEST_F(CoreTest, HooksFollowActivationEnablingAndRemoval) {
    GameObject& parent = scene().create_object("parent");
    GameObject& child = scene().create_object("child", &parent.transform());
    // The parent is switched off before the recorders exist. Added under an active parent, they
    // would wake at once and the first check would find events.
    parent.set_active(false);
    Recorder& a = add_recorder(child, "a");
    Recorder& b = add_recorder(child, "b");
    b.set_enabled(false);
    EXPECT_EQ(take_events(), Journal{}) << "nothing wakes under an inactive parent";

    // The order shows that a component finishes its own awake and on_enable before the next one
    // wakes; it is not all awakes first and then all enables.
    parent.set_active(true);
    EXPECT_EQ(take_events(), (Journal{"a.awake", "a.on_enable", "b.awake"}))
        << "creation hook on first activation, also for a disabled component; enable only when enabled";

    // A single frame of 1/60 s is shorter than the physics step, so no fixed_update is expected
    // here. The disabled b gets no start either, although it has already woken.
    frames(1);
    EXPECT_EQ(take_journal(), (Journal{"a.start", "a.update", "a.late_update"}));

    b.set_enabled(true);
    frames(1); // 2/60 s: the first physics step comes now
    EXPECT_EQ(take_journal(), (Journal{"b.on_enable", "b.start", "a.fixed_update", "b.fixed_update",
                                       "a.update", "b.update", "a.late_update", "b.late_update"}))
        << "start runs once, before the component's first every-frame or physics-step call";

    // The child already went inactive with its parent, so switching it off itself adds no second
    // on_disable. That own flag then keeps it inactive when the parent returns, and the three
    // calls leave just one pair of events.
    parent.set_active(false);
    child.set_active(false);
    parent.set_active(true);
    EXPECT_EQ(take_events(), (Journal{"a.on_disable", "b.on_disable"}))
        << "an object inactive itself stays so when its parent comes back";
    // Unlike at the first activation, b is enabled by now, so both components get on_enable.
    child.set_active(true);
    EXPECT_EQ(take_events(), (Journal{"a.on_enable", "b.on_enable"}))
        << "no second creation hook, no second start";
    // Both components are updated in this frame, yet an empty list is expected: take_events leaves
    // the per-frame hooks out, while take_journal returns them.
    frames(1);
    EXPECT_EQ(take_events(), Journal{});

    scene().destroy(a);
    EXPECT_EQ(take_events(), Journal{}) << "removal is carried out at the end of the frame";
    // The component is still attached when this frame begins, but a pending removal already keeps
    // it out of update. Its on_disable and on_destroy come later in the same frame.
    frames(1);
    Journal j = take_journal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.update"), 0) << "a removed component gets no more frames";
    EXPECT_NE(std::find(j.begin(), j.end(), "a.on_disable"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "a.on_destroy"), j.end());
    // The lookup used to have two recorders to choose from. Getting b shows that a has left the
    // object's component list and that its sibling was untouched.
    EXPECT_EQ(child.get_component<Recorder>(), &b);
}

TEST_F(CoreTest, DestroyingAnObjectEndsItsTreeAtTheEndOfTheFrame) {
    GameObject& root = scene().create_object("root");
    GameObject& leaf = scene().create_object("leaf", &root.transform());
    add_recorder(root, "root");
    add_recorder(leaf, "leaf");
    // Switched off before its recorder is added, so that recorder never wakes. This is the case
    // the missing sleeper events below rest on.
    GameObject& sleeper = scene().create_object("sleeper", &root.transform());
    sleeper.set_active(false);
    add_recorder(sleeper, "sleeper");
    frames(1);
    // Drops the wake and start entries, so that what is read later stems from the destruction
    // alone.
    take_journal();
    Ref<GameObject> root_ref(root), leaf_ref(leaf);

    scene().destroy(root);
    EXPECT_TRUE(root_ref) << "still there until the end of the frame";
    frames(1);
    // The parent goes before its child, and each object gets on_disable directly followed by
    // on_destroy.
    EXPECT_EQ(take_events(),
              (Journal{"root.on_disable", "root.on_destroy", "leaf.on_disable", "leaf.on_destroy"}))
        << "a component that never woke hears no destroy hook";
    EXPECT_FALSE(root_ref);
    EXPECT_FALSE(leaf_ref);
    EXPECT_EQ(scene().find("leaf"), nullptr);
}

TEST_F(CoreTest, DelayedDestructionCountsGameTime) {
    GameObject& g = scene().create_object("g");
    Ref<GameObject> ref(g);
    scene().destroy(g, 0.5f);
    // 29/60 s is about 0.483 s, just short of the 0.5 s delay, so the object must still exist.
    frames(29); // 29/60 s
    EXPECT_TRUE(ref);
    Time::set_time_scale(0.0f);
    frames(100);
    EXPECT_TRUE(ref) << "frozen game time holds the destruction";
    Time::set_time_scale(1.0f);
    // The frozen frames added nothing, so this is the 30th counted frame: 30/60 s reaches 0.5 s
    // exactly, and a delay that is just reached counts as due.
    frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(CoreTest, ComponentsAddedDuringAFrameStartInTheNextOne) {
    class Adder : public Behaviour<Adder> {
      public:
        // Keeps update from adding another recorder in the second frame, which would mix more late
        // entries into the journal.
        bool added = false;
        void update() override {
            if (!added) {
                added = true;
                CoreTest::add_recorder(game_object(), "late");
            }
        }
    };
    GameObject& g = scene().create_object("g");
    g.add_component<Adder>();
    frames(1);
    // Both creation hooks run inside the add call, in the middle of update. The newcomer gets no
    // late_update in this frame either, though that phase is still to come.
    EXPECT_EQ(take_journal(), (Journal{"late.awake", "late.on_enable"}));
    frames(1);
    const Journal j = take_journal();
    // Must stop the test when the journal is too short, because the next check indexes into it.
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(j[0], "late.start");
}

TEST_F(CoreTest, HooksRunInCreationOrder) {
    // The journal below shows that a phase passes over all three objects before the next phase
    // begins: every start, then every update, then every late_update.
    for (const char* name : {"first", "second", "third"}) add_recorder(scene().create_object(name), name);
    take_journal();
    frames(1);
    EXPECT_EQ(take_journal(),
              (Journal{"first.start", "second.start", "third.start", "first.update", "second.update",
                       "third.update", "first.late_update", "second.late_update", "third.late_update"}));
}

TEST_F(CoreTest, LookupsByTagTypeAndHierarchy) {
    GameObject& hero = scene().create_object("Hero");
    hero.set_tag("Player");
    GameObject& hand = scene().create_object("Hand", &hero.transform());
    GameObject& hidden = scene().create_object("Hidden", &hand.transform());
    // Hidden is the only inactive object here and carries the only recorder, so a lookup finds the
    // recorder just when it is told to include inactive objects.
    hidden.set_active(false);
    Recorder& in_hidden = add_recorder(hidden, "h");
    EXPECT_EQ(scene().find_with_tag("Player"), &hero);
    EXPECT_EQ(scene().find("Hero/Hand"), &hand);
    EXPECT_EQ(scene().find("Hidden"), nullptr) << "find sees active objects only";
    EXPECT_EQ(hero.get_component_in_children<Recorder>(), nullptr);
    EXPECT_EQ(hero.get_component_in_children<Recorder>(true), &in_hidden);
    EXPECT_EQ(scene().find_object_of_type<Recorder>(), nullptr);
    EXPECT_EQ(scene().find_object_of_type<Recorder>(true), &in_hidden);
    // The search begins at the object itself and not at its parent: the recorder found sits on
    // hidden.
    EXPECT_EQ(hidden.get_component_in_parent<Recorder>(true), &in_hidden);
}
