// The evaluated pose: key sampling, blend trees, layers (weight, mask, additive), crossfades, IK.
#include "tests/anim/AnimWorld.h"

namespace {

using nlohmann::json;

// Builds small controllers in JSON, runs a few frames of fixed length and reads joints back from
// the Animator's pose. Clips made here hold one key per joint at time 0, so the pose stays
// constant and a measured angle depends only on the blending, not on the time. Where time matters,
// a test writes its own moving clip and picks the frame count to land on a known moment.
// Parameters, weights and probe flags are set before the frames that should use them, as the pose
// is read after those frames.
json still(const std::map<std::string, Vec3>& joints, float length = 1.0f) {
    // Starts as an explicit object because a default json value is null; with no joints the clip
    // then still has an empty "pose" object.
    json pose = json::object();
    for (const auto& [name, e] : joints)
        pose[name] = {{"rotations", {{{"time", 0}, {"euler", {e.x, e.y, e.z}}}}}};
    return {{"length", length}, {"loop", true}, {"pose", pose}};
}

float yaw(const Animator& a, const char* joint) {
    const JointPose* j = a.pose().find(joint);
    // EXPECT_TRUE records the failure but does not leave the function, so the return below still
    // has to handle a null joint.
    EXPECT_TRUE(j) << joint;
    return j ? math::wrap_angle(math::to_euler(j->rotation).y) : 0.0f;
}

TEST_F(AnimTest, PoseSamplesKeysBetweenTheirTimes) {
    const json turn = {
        {"length", 1.0},
        {"pose",
         {{"J",
           {{"rotations", {{{"time", 0}, {"euler", {0, 0, 0}}}, {{"time", 1}, {"euler", {0, 90, 0}}}}},
            {"positions", {{{"time", 0}, {"value", {0, 0, 0}}}, {{"time", 1}, {"value", {0, 2, 0}}}}}}}}}};
    struct Case {
        bool loop;
        float seconds;
        float yaw;
        float height;
    };
    // The one-shot at 2 s holds its last key, 90 degrees and 2 m. The loop at 1.25 s wraps to
    // 0.25, a quarter of the way: 22.5 degrees and 0.5 m.
    for (const Case& k :
         {Case{false, 0.5f, 45.0f, 1.0f}, Case{false, 2.0f, 90.0f, 2.0f}, Case{true, 1.25f, 22.5f, 0.5f}}) {
        json clip = turn;
        clip["loop"] = k.loop;
        Animator& a = animated(
            {{"clips", {{"c", clip}}}, {"layers", {{{"states", {{{"name", "S"}, {"clip", "c"}}}}}}}});
        EXPECT_NEAR(yaw(a, "J"), 0.0f, 1e-3f) << "a pose exists before the first evaluation";
        // Frames of 0.05 s are 20 per second, so 1.25 s takes 25 frames. Rounding keeps a product
        // just under a whole number from losing a frame.
        frames(static_cast<int>(std::lround(k.seconds * 20.0f)), 0.05f);
        EXPECT_NEAR(yaw(a, "J"), k.yaw, 0.01f);
        ASSERT_TRUE(a.pose().find("J")->has_position);
        EXPECT_NEAR(a.pose().find("J")->position.y, k.height, 1e-3f);
        EXPECT_EQ(a.pose().find("Nope"), nullptr);
    }
}

TEST_F(AnimTest, BlendTreesWeightTheirChildrenByParameters) {
    const json clips = {{"zero", still({{"J", {0, 0, 0}}})},
                        {"right", still({{"J", {0, 90, 0}}})},
                        {"up", still({{"J", {90, 0, 0}}})}};
    const json params = {{{"name", "X"}, {"type", "float"}}, {{"name", "Y"}, {"type", "float"}}};
    // The child with threshold 1 comes first on purpose: the result must follow the thresholds,
    // not the order in the file. At X = 0.5 both weigh one half, giving 45 degrees; outside 0..1
    // the nearest child plays alone.
    const json one_d = {
        {"type", "1d"},
        {"parameter", "X"},
        {"children", {{{"clip", "right"}, {"threshold", 1}}, {{"clip", "zero"}, {"threshold", 0}}}}};
    // Each direction turns the joint about its own axis, yaw for X and pitch for Y, so weight
    // leaking to the wrong child shows up. At (0.5, 0) "up" must get none, or the pitch would
    // leave 0.
    const json two_d = {{"type", "2d"},
                        {"parameters", {"X", "Y"}},
                        {"children",
                         {{{"clip", "zero"}, {"position", {0, 0}}},
                          {{"clip", "right"}, {"position", {1, 0}}},
                          {{"clip", "up"}, {"position", {0, 1}}}}}};
    struct Case {
        const char* what;
        json blend;
        Vec2 at;
        float yaw;
        float pitch;
    };
    const Case cases[] = {
        {"1d between children (listed out of order)", one_d, {0.5f, 0}, 45.0f, 0.0f},
        {"1d below the first threshold", one_d, {-1.0f, 0}, 0.0f, 0.0f},
        {"1d above the last threshold", one_d, {3.0f, 0}, 90.0f, 0.0f},
        {"2d on a child", two_d, {1.0f, 0}, 90.0f, 0.0f},
        {"2d between two children", two_d, {0.5f, 0}, 45.0f, 0.0f},
        {"2d on the other axis", two_d, {0, 1.0f}, 0.0f, 90.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Animator& a = animated({{"parameters", params},
                                {"clips", clips},
                                {"layers", {{{"states", {{{"name", "S"}, {"blend", k.blend}}}}}}}});
        a.set_float("X", k.at.x);
        a.set_float("Y", k.at.y);
        // One frame is enough, as the clips stand still and the parameters are already set.
        frames(1);
        const Vec3 e = math::to_euler(a.pose().find("J")->rotation);
        EXPECT_NEAR(math::wrap_angle(e.y), k.yaw, 0.05f);
        EXPECT_NEAR(math::wrap_angle(e.x), k.pitch, 0.05f);
    }
}

TEST_F(AnimTest, LayersOverrideByWeightAndMaskAndAddOnTop) {
    // An additive layer contributes the change from the clip's start, not the sampled rotation
    // itself. This clip turns 40 degrees in 1 s, so the 10 frames of 0.05 s below bring it to 0.5
    // s and a change of 20.
    const json add = {
        {"length", 1.0},
        {"pose",
         {{"J3",
           {{"rotations", {{{"time", 0}, {"euler", {0, 0, 0}}}, {{"time", 1}, {"euler", {0, 40, 0}}}}}}}}}};
    // The middle layer's clip turns both J1 and J2 by 90 degrees, but its mask names only J2, and
    // at weight 0.5 that joint ends halfway between 0 and 90. J3 is absent from that clip, so only
    // the base and the additive layer shape it.
    Animator& a =
        animated({{"clips",
                   {{"base", still({{"J1", {0, 0, 0}}, {"J2", {0, 0, 0}}, {"J3", {0, 30, 0}}})},
                    {"over", still({{"J1", {0, 90, 0}}, {"J2", {0, 90, 0}}})},
                    {"add", add}}},
                  {"layers",
                   {{{"states", {{{"name", "S"}, {"clip", "base"}}}}},
                    {{"weight", 0.5}, {"mask", {"J2"}}, {"states", {{{"name", "S"}, {"clip", "over"}}}}},
                    {{"blending", "additive"}, {"states", {{{"name", "S"}, {"clip", "add"}}}}}}}});
    frames(10, 0.05f);
    EXPECT_NEAR(yaw(a, "J1"), 0.0f, 0.01f) << "outside the mask";
    EXPECT_NEAR(yaw(a, "J2"), 45.0f, 0.01f) << "half weight";
    EXPECT_NEAR(yaw(a, "J3"), 50.0f, 0.01f) << "30 from the base plus 20 of the additive clip's change";

    a.set_layer_weight(1, 0.0f);
    a.set_layer_weight(0, 0.0f); // the base layer always weighs 1
    frames(1, 0.05f);
    // With layer 1 at weight 0 the joint falls back to the base layer's 0 degrees within one
    // frame.
    EXPECT_NEAR(yaw(a, "J2"), 0.0f, 0.01f);
    EXPECT_FLOAT_EQ(a.get_layer_weight(0), 1.0f);
    EXPECT_FLOAT_EQ(a.get_layer_weight(1), 0.0f);
    EXPECT_NEAR(yaw(a, "J1"), 0.0f, 0.01f);
}

TEST_F(AnimTest, ACrossfadeBlendsTheTwoStatesPoses) {
    Animator& a = animated(
        {{"parameters", {{{"name", "Go"}, {"type", "bool"}}}},
         {"clips", {{"a", still({{"J", {0, 0, 0}}})}, {"b", still({{"J", {0, 80, 0}}})}}},
         {"layers",
          {{{"states",
             {{{"name", "A"},
               {"clip", "a"},
               {"transitions", {{{"to", "B"}, {"duration", 1.0}, {"conditions", {{{"parameter", "Go"}}}}}}}},
              {{"name", "B"}, {"clip", "b"}}}}}}}});
    // The fade lasts 1 s and the second pose is 80 degrees away. After 5 frames it is a quarter
    // done, 20 degrees; after 15 it is three quarters done, 60; after 25 it is over and only "B"
    // is left. One frame is worth 4 degrees, so the 1 degree tolerance still catches a fade that
    // starts a frame late.
    a.set_bool("Go", true);
    // Weighted rotations are blended by normalised sums: within a degree of the exact arc here.
    frames(5, 0.05f);
    EXPECT_NEAR(yaw(a, "J"), 20.0f, 1.0f);
    frames(10, 0.05f);
    EXPECT_NEAR(yaw(a, "J"), 60.0f, 1.0f);
    frames(10, 0.05f);
    EXPECT_NEAR(yaw(a, "J"), 80.0f, 0.05f);
}

TEST_F(AnimTest, IkGoalsSetInTheIkPassReachThePose) {
    Animator& a = animated({{"clips", {{"c", still({{"J", {0, 0, 0}}})}}},
                            {"layers",
                             {{{"states", {{{"name", "S"}, {"clip", "c"}}}}},
                              {{"states", {{{"name", "S"}}}}},
                              {{"ik_pass", true}, {"states", {{{"name", "S"}}}}}}}});
    AnimProbe& p = probe(a);
    p.set_left_hand = true;
    frames(2);
    // Layer 0 gets the pass without asking for it in the JSON, layer 1 does not, and layer 2 gets
    // it through "ik_pass".
    EXPECT_EQ(p.ik_layers, (std::vector<int>{0, 2, 0, 2})) << "one pass per IK layer and frame";
    const IKGoal& hand = a.pose().ik_goal(AvatarIKGoal::LeftHand);
    EXPECT_EQ(hand.position, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(hand.position_weight, 1.0f);
    EXPECT_FLOAT_EQ(a.pose().ik_goal(AvatarIKGoal::RightHand).position_weight, 0.0f);
    // A goal no longer set in the pass is released.
    p.set_left_hand = false;
    // The probe merely stops setting the goal and does not zero its weight. The weight drops to 0
    // only because goals do not carry over from one frame to the next, so a component must set its
    // goal again in each frame it wants it.
    frames(1);
    EXPECT_FLOAT_EQ(a.pose().ik_goal(AvatarIKGoal::LeftHand).position_weight, 0.0f);
}

} // namespace
