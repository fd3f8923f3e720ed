// A stale or empty handle ends only the handler that meets it, with one log line.
#include "tests/core/CoreFixture.h"

namespace {
class Follower : public Behaviour<Follower> {
  public:
    Ref<GameObject> target;
    int reached = 0;
    void update() override {
        (void)target->name(); // required reference
        ++reached;
    }
};
} // namespace

TEST_F(CoreTest, MissingReferenceEndsOnlyItsOwnHandler) {
    GameObject& g = scene().create_object("Tank");
    Follower& broken = g.add_component<Follower>();
    Recorder& after = add_recorder(g, "after");
    GameObject& target = scene().create_object("Target");
    Follower& fine = scene().create_object("Other").add_component<Follower>();
    fine.target = Ref<GameObject>(target);
    frames(3);
    EXPECT_EQ(broken.reached, 0);
    EXPECT_EQ(fine.reached, 3);
    EXPECT_EQ(std::count_if(Recorder::journal.begin(), Recorder::journal.end(),
                            [](const std::string& s) { return s == "after.update"; }),
              3)
        << "the next component on the same object still runs";
    EXPECT_EQ(Log::count("warning: MissingReference in Follower.update on 'Tank': reference not set"), 3u);

    // A delayed call that meets a destroyed object: the call ends, the frame goes on.
    after.target = Ref<GameObject>(target);
    scene().destroy(target);
    after.invoke("Touch", 0.05f);
    frames(5);
    EXPECT_EQ(
        Log::count("warning: MissingReference in Recorder.Touch on 'Tank': referenced object was destroyed"),
        1u);
    EXPECT_EQ(fine.reached, 4) << "its target lived to the end of the frame it was destroyed in, then not";
}
