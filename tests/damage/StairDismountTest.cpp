// The ragdoll knockdown on the shipped hero double: parts marked with their owner, the push along
// the direction source, 4 s lying then the get-up, repeated knockdowns, removal of a "Pedsrag"
// clone; and the push window itself on a bare body (per frame, a quarter second, held by pause).
#include "damage/StairDismount.h"
#include "damage/RagdollPartScript.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class StairDismountTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("knockdown"));
        scene_->begin();
        GameObject& ground = object("Ground", Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(400, 1, 400));
    }
    GameObject& object(const std::string& name, Vec3 at = Vec3(0.0f)) {
        GameObject& g = scene_->create_object(name);
        g.transform().set_position(at);
        return g;
    }
    /// The hero's ragdoll double, standing at `at`, after its first frames.
    GameObject& double_at(Vec3 at) {
        LoadReport report;
        GameObject* proto = TemplateLibrary::get("HeroRagdoll", report);
        EXPECT_NE(proto, nullptr) << report.text();
        GameObject& g = scene_->instantiate(*proto, at, math::identity());
        seconds(0.1);
        return g;
    }
    /// A direction source whose forward axis points along `heading` (degrees, 90 = +x).
    Transform& facing(float heading) {
        GameObject& g = object("Direction");
        g.transform().set_euler_angles(Vec3(0, heading, 0));
        return g.transform();
    }
    void seconds(double s, float dt = TestWorld::k_frame) {
        const double until = Time::time() + s - 1e-6;
        while (Time::time() < until) w.frame(dt);
    }
    static Vec3 hips_of(GameObject& g) {
        return g.get_component<RagdollGetUp>()->hips->transform().position();
    }
    static int warnings_about(const std::string& what) {
        int n = 0;
        for (std::string_view line : Log::recent()) n += line.find(what) != std::string::npos ? 1 : 0;
        return n;
    }

    TestWorld w;
    Scene* scene_ = nullptr;
};

// Every body of the rig is marked with the knockdown that owns it, hangs from another body of the
// rig (the hips excepted) and is animated until knocked down.
TEST_F(StairDismountTest, ShippedDoubleIsARigWithMarkedParts) {
    GameObject& d = double_at(Vec3(0.0f));
    StairDismount* knock = d.get_component<StairDismount>();
    ASSERT_NE(knock, nullptr);
    ASSERT_TRUE(knock->spineobj.try_get());
    const std::vector<Rigidbody*> parts = d.get_components_in_children<Rigidbody>(true);
    ASSERT_GT(parts.size(), 9u) << "hips, spine, chest, head, arms and legs";
    for (Rigidbody* b : parts) {
        SCOPED_TRACE(b->name());
        RagdollPartScript* mark = b->game_object().get_component<RagdollPartScript>();
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->mainScript.try_get(), knock);
        EXPECT_TRUE(b->is_kinematic());
        Joint* joint = b->game_object().get_component<Joint>();
        if (b->name() == "Hips") {
            EXPECT_EQ(joint, nullptr);
            continue;
        }
        ASSERT_NE(joint, nullptr);
        Rigidbody* above = joint->connected_body.try_get();
        ASSERT_NE(above, nullptr);
        EXPECT_TRUE(b->transform().is_child_of(above->transform())) << "joined to a body above it";
    }
    EXPECT_NEAR(hips_of(d).y, 2.1f, 0.05f) << "standing: the Animator holds the hips up";
}

// Limp, the limbs bend the way a body bends: a knee kicked forwards or an elbow bent backwards
// stops at its limit, within a few degrees of straight; no hinge turns off its own axis.
TEST_F(StairDismountTest, LimpLimbsOnlyBendTheNaturalWay) {
    struct Limb {
        const char* part;
        float wrong_way; // sign of the turn about the part's own x axis that a body cannot make
        float low, high; // the bend allowed, degrees about the part's x axis, relative to the part above
    } const limbs[] = {{"LeftLowerLeg", -1, -10, 140},
                       {"RightLowerLeg", -1, -10, 140},
                       {"LeftLowerArm", 1, -140, 10},
                       {"RightLowerArm", 1, -140, 10}};
    float x = 0.0f;
    for (const Limb& l : limbs) {
        SCOPED_TRACE(l.part);
        GameObject& d = double_at(Vec3(x, 0, 0));
        d.get_component<StairDismount>()->do_Ragdoll(facing(0.0f), 0.0f);
        seconds(1.5);
        Rigidbody* limb = nullptr;
        for (Rigidbody* b : d.get_components_in_children<Rigidbody>(true))
            if (b->name() == l.part) limb = b;
        ASSERT_NE(limb, nullptr);
        for (int i = 0; i < 10; ++i) {
            limb->add_torque(limb->transform().right() * (l.wrong_way * 6.0f), ForceMode::VelocityChange);
            w.frame();
        }
        seconds(0.3);
        const Quat q = limb->transform().local_rotation();
        const float bend = 2.0f * std::atan2(q.x, q.w) * math::k_rad_to_deg;
        EXPECT_GE(bend, l.low);
        EXPECT_LE(bend, l.high);
        EXPECT_LT(std::hypot(q.y, q.z), 0.1f) << "a hinge turns about its own axis only";
        d.set_active(false);
        x += 30.0f;
    }
}

// Flung along the direction source's forward axis times the force (0: falls in place; negative:
// backwards), limp for 4 s, then up again where it lay.
TEST_F(StairDismountTest, KnockdownPushesLiesFourSecondsAndGetsUp) {
    struct Case {
        float force;
        int sign; // of the hips' move along +x
    } cases[] = {{4.0f, 1}, {0.0f, 0}, {-4.0f, -1}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.force);
        GameObject& d = double_at(Vec3(x, 0, 0));
        RagdollGetUp& getup = *d.get_component<RagdollGetUp>();
        const Vec3 start = hips_of(d);
        d.get_component<StairDismount>()->do_Ragdoll(facing(90.0f), c.force);
        EXPECT_TRUE(getup.ragdolled());
        seconds(3.9);
        EXPECT_TRUE(getup.ragdolled()) << "still lying before 4 s";
        const Vec3 moved = hips_of(d) - start;
        EXPECT_LT(hips_of(d).y, 1.2f) << "fallen";
        if (c.sign == 0) {
            EXPECT_LT(std::abs(moved.x), 1.0f);
        } else {
            EXPECT_GT(moved.x * static_cast<float>(c.sign), 2.0f);
            EXPECT_GT(std::abs(moved.x), 2.0f * std::abs(moved.z)) << "along the direction's forward axis";
        }
        seconds(0.15);
        EXPECT_FALSE(getup.ragdolled()) << "up at 4 s";
        EXPECT_TRUE(getup.blending());
        for (Rigidbody* b : getup.parts()) EXPECT_TRUE(b->is_kinematic()) << b->name();
        EXPECT_NEAR(d.transform().position().x, hips_of(d).x, 0.2f) << "stood where it lay";
        seconds(2.0);
        EXPECT_NEAR(hips_of(d).y, 2.1f, 0.1f) << "standing again";
        d.set_active(false);
        x += 60.0f;
    }
}

// A second knockdown a second later restarts the push and schedules a second get-up; the first
// ends the ragdoll 4 s after the first call, the second finds the double standing.
TEST_F(StairDismountTest, TwoKnockdownsASecondApart) {
    GameObject& d = double_at(Vec3(0.0f));
    StairDismount& knock = *d.get_component<StairDismount>();
    RagdollGetUp& getup = *d.get_component<RagdollGetUp>();
    Transform& dir = facing(0.0f);
    knock.do_Ragdoll(dir, 4.0f);
    const float first_end = knock.impact_end_time();
    seconds(1.0);
    knock.do_Ragdoll(dir, 4.0f);
    EXPECT_NEAR(knock.impact_end_time() - first_end, 1.0f, 0.02f) << "the push window starts again";
    seconds(2.95);
    EXPECT_TRUE(getup.ragdolled());
    seconds(0.15);
    EXPECT_FALSE(getup.ragdolled()) << "the first get-up, 4 s after the first call";
    seconds(1.0);
    EXPECT_FALSE(getup.ragdolled()) << "the second get-up finds it standing";
    seconds(1.5);
    EXPECT_NEAR(hips_of(d).y, 2.1f, 0.1f);
}

// A clone tagged exactly "Pedsrag" is removed when its 4 s end; anything else stays.
TEST_F(StairDismountTest, PedestrianCloneIsRemovedAtItsGetUp) {
    struct Case {
        const char* tag;
        bool removed;
    } cases[] = {{"Pedsrag", true}, {"pedsrag", false}, {"", false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject& d = double_at(Vec3(x, 0, 0));
        d.set_tag(c.tag);
        Ref<GameObject> handle(&d);
        d.get_component<StairDismount>()->do_Ragdoll(facing(0.0f), 1.0f);
        seconds(3.9);
        EXPECT_TRUE(handle.try_get() && !d.is_destroying());
        seconds(0.15);
        EXPECT_EQ(handle.try_get() == nullptr, c.removed);
        if (GameObject* g = handle.try_get()) g->set_active(false);
        x += 40.0f;
    }
}

// The push on a bare body (no get-up script: that step is skipped with one warning): a velocity
// change per frame while the game time is below the window's end, a quarter second after the call,
// and nothing while the game is paused.
TEST_F(StairDismountTest, PushIsAVelocityChangePerFrameForAQuarterSecond) {
    constexpr float k_dt = 0.02f; // 12 frames start inside a 0.25 s window
    GameObject& dummy = object("Dummy");
    GameObject& torso = object("Torso", Vec3(0, 5, 0));
    torso.add_component<SphereCollider>().set_radius(0.3f);
    Rigidbody& body = torso.add_component<Rigidbody>();
    body.set_use_gravity(false);
    body.set_mass(50.0f);
    StairDismount& knock = dummy.add_component<StairDismount>();
    knock.spineobj = body.self();
    seconds(0.1, k_dt);
    Log::clear_recent();

    knock.do_Ragdoll(facing(0.0f), 2.0f);
    seconds(0.1, k_dt);
    Time::set_time_scale(0.0f);
    for (int i = 0; i < 60; ++i) w.frame(k_dt);
    Time::set_time_scale(1.0f);
    seconds(0.4, k_dt);
    EXPECT_NEAR(body.velocity().z, 12 * 2.0f, 1e-3f) << "mass ignored; a frozen frame adds nothing";
    EXPECT_NEAR(body.velocity().x, 0.0f, 1e-4f);

    // Negative force: against the forward axis. A second call restarts the window.
    knock.do_Ragdoll(facing(90.0f), -1.0f);
    seconds(0.5, k_dt);
    EXPECT_NEAR(body.velocity().x, -12 * 1.0f, 1e-3f);
    seconds(4.0, k_dt);
    EXPECT_EQ(warnings_about("no ragdoll get-up script"), 1) << "one warning per object";

    // Without spineobj nothing is pushed, with one warning.
    StairDismount& bare = object("Bare").add_component<StairDismount>();
    seconds(0.05, k_dt);
    bare.do_Ragdoll(facing(0.0f), 5.0f);
    bare.do_Ragdoll(facing(0.0f), 5.0f);
    seconds(0.5, k_dt);
    EXPECT_EQ(warnings_about("'Bare' has no spineobj"), 1);
}

} // namespace
