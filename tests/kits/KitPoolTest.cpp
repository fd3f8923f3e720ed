// The scene's pool of reused copies: a timer never ends a later use of its copy, a copy waiting
// in the pool belongs to nobody, prepared copies wait switched off, and wrecks kept in the world
// are taken back oldest first, never one the camera may see. An object set up ahead of play
// wakes once and starts only when play switches it on.
#include "platform/kits/KitPool.h"
#include "platform/app/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

/// Counts its hooks; waking draws a random number, as a particle system seeding itself does.
class WakeLog : public Behaviour<WakeLog> {
  public:
    int awakes = 0, starts = 0, enables = 0, disables = 0;
    void awake() override {
        ++awakes;
        Random::next_u64();
    }
    void start() override { ++starts; }
    void on_enable() override { ++enables; }
    void on_disable() override { ++disables; }
    static void describe(Describe<WakeLog>&) {}
};

class KitPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        Time::reset();
        SceneManager::reset();
        TemplateLibrary::clear();
        engine_ = std::make_unique<Engine>();
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("pool"));
        scene_->begin();
        original_ = &TemplateLibrary::store().create_object("Wreck");
    }
    void TearDown() override {
        engine_.reset();
        SceneManager::reset();
    }
    void seconds(double s) {
        const double until = Time::time() + s - 1e-6;
        while (Time::time() < until) engine_->frame(1.0f / 60.0f);
    }
    KitPool& pool() { return scene_->extension<KitPool>(); }
    /// A camera at the origin looking along +z (the world's forward).
    Camera& camera() {
        GameObject& eye = scene_->create_object("Eye");
        eye.set_tag("MainCamera");
        Camera& c = eye.add_component<Camera>();
        c.field_of_view = 60.0f;
        c.fog_end = 0.0f; // no fog: the view reaches far_clip
        return c;
    }

    std::unique_ptr<Engine> engine_;
    Scene* scene_ = nullptr;
    GameObject* original_ = nullptr;
};

TEST_F(KitPoolTest, ATimerFromAnEarlierUseNeverEndsTheNextOne) {
    // Shown for 2 s, given back early by its user at 0.5 s, taken again at once: the copy's new
    // use runs its own full time, not what was left of the old timer.
    GameObject& first = pool().spawn_effect(*original_, Vec3(0), math::identity(), 2.0f);
    seconds(0.5);
    pool().release(first);
    GameObject& again = pool().spawn_effect(*original_, Vec3(5, 0, 0), math::identity(), 3.0f);
    ASSERT_EQ(&again, &first) << "the waiting copy is reused";
    seconds(2.0); // the first use's timer is due now
    EXPECT_TRUE(again.active_self()) << "still showing in its second use";
    seconds(1.6);
    EXPECT_FALSE(again.active_self()) << "its own 3 s are up";
    EXPECT_EQ(pool().created(), 1u);
}

TEST_F(KitPoolTest, ACopyGivenBackLetsGoOfWhoeverHeldItAndComesBackStillAsTheTemplate) {
    Rigidbody& template_body = original_->add_component<Rigidbody>();
    template_body.set_mass(40.0f);
    template_body.set_is_kinematic(true);
    GameObject& hand = scene_->create_object("Hand");
    hand.transform().set_position(Vec3(0, 3, 0));

    GameObject& copy = pool().acquire(*original_, Vec3(0), math::identity());
    copy.transform().set_parent(&hand.transform(), false);
    Rigidbody& body = *copy.get_component<Rigidbody>();
    body.set_is_kinematic(false);
    body.set_mass(2500.0f);
    body.set_use_gravity(false);
    body.set_velocity(Vec3(0, 0, 30));
    pool().release_after(copy, 1.0f);
    seconds(1.1);
    EXPECT_FALSE(copy.active_self());
    EXPECT_EQ(copy.transform().parent(), nullptr) << "a waiting copy is nobody's child";

    GameObject& again = pool().acquire(*original_, Vec3(7, 0, 0), math::identity());
    ASSERT_EQ(&again, &copy);
    KitPool::restore_body(again, *original_);
    EXPECT_EQ(again.transform().parent(), nullptr);
    EXPECT_EQ(again.transform().position(), Vec3(7, 0, 0));
    EXPECT_TRUE(body.is_kinematic());
    EXPECT_FLOAT_EQ(body.mass(), 40.0f);
    EXPECT_TRUE(body.use_gravity());
    EXPECT_EQ(body.velocity(), Vec3(0));
}

TEST_F(KitPoolTest, PreparedCopiesWaitSwitchedOffAndServeTheFirstUses) {
    pool().prepare(*original_, 3);
    pool().prepare(*original_, 2); // already there: nothing more
    EXPECT_EQ(pool().created(), 3u);
    EXPECT_EQ(pool().waiting(), 3u);
    for (const auto& g : scene_->objects()) EXPECT_FALSE(g->active_self()) << g->name();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pool().acquire(*original_, Vec3(0), math::identity()).active_self());
    EXPECT_EQ(pool().created(), 3u) << "no clone for the prepared uses";
}

TEST_F(KitPoolTest, PastTheLimitTheOldestWreckOutOfViewIsTakenForTheNext) {
    struct Case {
        const char* what;
        Vec3 first, second; // where the two wrecks already out lie
        int taken;          // which of them the third one takes (-1: a new copy)
        std::size_t kept = 2;
    } cases[] = {
        {"both out of view: the oldest", Vec3(0, 0, -50), Vec3(0, 0, -60), 0},
        {"the oldest in view: the next oldest", Vec3(0, 0, 50), Vec3(50, 0, -10), 1},
        {"the other just off the screen's edge, near enough to show: kept", Vec3(0, 0, 40), Vec3(30, 0, 14),
         -1},
        {"beyond the camera's reach: out of view", Vec3(0, 0, 1100), Vec3(0, 0, 30), 0},
        {"both in view: a new one", Vec3(0, 0, 30), Vec3(5, 0, 60), -1},
        {"both in view, twice the limit out: the oldest all the same", Vec3(0, 0, 30), Vec3(5, 0, 60), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        camera();
        GameObject* out[2] = {&pool().acquire_kept(*original_, c.first, math::identity(), c.kept),
                              &pool().acquire_kept(*original_, c.second, math::identity(), c.kept)};
        GameObject& third = pool().acquire_kept(*original_, Vec3(0, 0, 20), math::identity(), c.kept);
        if (c.taken < 0) {
            EXPECT_EQ(pool().created(), 3u);
            EXPECT_TRUE(out[0]->active_self() && out[1]->active_self());
        } else {
            EXPECT_EQ(&third, out[c.taken]);
            EXPECT_EQ(third.transform().position(), Vec3(0, 0, 20));
            EXPECT_TRUE(out[1 - c.taken]->active_self()) << "the other one stays";
            EXPECT_EQ(pool().created(), 2u);
        }
    }
}

TEST_F(KitPoolTest, AWreckGivenBackOrRemovedNoLongerCountsTowardsTheLimit) {
    GameObject& a = pool().acquire_kept(*original_, Vec3(0), math::identity(), 2);
    GameObject& b = pool().acquire_kept(*original_, Vec3(0), math::identity(), 2);
    pool().release(a);
    scene_->destroy(b);
    seconds(0.05);
    // No camera: every wreck counts as out of view, yet neither of these two must be taken.
    GameObject& c = pool().acquire_kept(*original_, Vec3(1, 0, 0), math::identity(), 2);
    GameObject& d = pool().acquire_kept(*original_, Vec3(2, 0, 0), math::identity(), 2);
    EXPECT_TRUE(c.active_self() && d.active_self());
    EXPECT_NE(&c, &d);
    EXPECT_EQ(&c, &a) << "the given-back copy is reused";
}

} // namespace

TEST_F(KitPoolTest, AnObjectWokenAheadIsSetUpOnceAndStartsOnlyWhenPlaySwitchesItOn) {
    GameObject& waiting = scene_->create_object("Double");
    waiting.set_active(false);
    const WakeLog& hooks = waiting.add_component<WakeLog>();
    GameObject& live = scene_->create_object("Live");
    const WakeLog& live_hooks = live.add_component<WakeLog>();

    const Random::State sequence = Random::state();
    pool().wake_ahead(waiting);
    const std::uint64_t next = Random::next_u64();
    Random::set_state(sequence);
    EXPECT_EQ(Random::next_u64(), next) << "the game's random sequence is as it was";
    EXPECT_FALSE(waiting.active_self());
    EXPECT_EQ(hooks.awakes, 1);
    EXPECT_EQ(hooks.enables, 1);
    EXPECT_EQ(hooks.disables, 1);

    pool().wake_ahead(waiting);
    pool().wake_ahead(live);
    seconds(0.1);
    EXPECT_EQ(hooks.enables, 1) << "set up once";
    EXPECT_EQ(hooks.starts, 0) << "no start while it waits";
    EXPECT_TRUE(live.active_self()) << "an active object is left alone";
    EXPECT_EQ(live_hooks.disables, 0);

    waiting.set_active(true);
    seconds(0.1);
    EXPECT_EQ(hooks.awakes, 1);
    EXPECT_EQ(hooks.enables, 2);
    EXPECT_EQ(hooks.starts, 1) << "it starts when play switches it on";
}
