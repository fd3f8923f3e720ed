// Particle emission, lifetime and looks over life, stepped by hand.
#include "platform/render/ParticleSystem.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

namespace {
ParticleSystem& make(Scene& scene, bool play_on_awake = false) {
    auto& g = scene.create_object("fx");
    g.set_active(false);
    auto& ps = g.add_component<ParticleSystem>();
    ps.play_on_awake = play_on_awake;
    ps.rate = 0.0f;
    ps.lifetime = 1.0f;
    ps.lifetime_spread = 0.0f;
    return ps;
}

TEST(ParticleSystem, RateAndBurstsEmitTheRightCounts) {
    Scene scene;
    scene.begin();
    ParticleSystem& ps = make(scene);
    ps.lifetime = 100.0f;
    ps.rate = 10.0f;
    ps.duration = 2.0f;
    ps.bursts = {{0.0f, 5}, {0.5f, 7}};
    ps.game_object().set_active(true); // no play on awake: nothing yet
    EXPECT_FALSE(ps.is_playing());
    ps.play();
    EXPECT_EQ(ps.particles().size(), 5u);           // the time-0 burst shows on the first frame
    for (int i = 0; i < 10; ++i) ps.simulate(0.1f); // 1 s: 10 from the rate, the 0.5 s burst
    EXPECT_EQ(ps.particles().size(), 5u + 7u + 10u);
    // One long frame across the loop boundary still fires the next cycle's bursts.
    ps.simulate(1.6f); // to 2.6 s: 16 from the rate, the bursts at 2.0 and 2.5 s
    EXPECT_EQ(ps.particles().size(), 22u + 16u + 5u + 7u);
}

TEST(ParticleSystem, OneShotEndsAndStaysAliveWhileParticlesLast) {
    Scene scene;
    scene.begin();
    ParticleSystem& ps = make(scene, true);
    ps.looping = false;
    ps.duration = 0.5f;
    ps.bursts = {{0.0f, 20}};
    ps.game_object().set_active(true); // play on awake
    EXPECT_TRUE(ps.is_playing());
    ps.simulate(0.6f);
    EXPECT_FALSE(ps.is_playing());
    EXPECT_TRUE(ps.is_alive()); // particles 0.6 s old of 1 s
    ps.simulate(0.5f);
    EXPECT_TRUE(ps.particles().empty());
    EXPECT_FALSE(ps.is_alive());
}

TEST(ParticleSystem, StopKeepsParticlesClearAndDeactivationRemoveThem) {
    Scene scene;
    scene.begin();
    ParticleSystem& ps = make(scene);
    ps.rate = 100.0f;
    ps.game_object().set_active(true);
    ps.play();
    ps.simulate(0.1f);
    const std::size_t n = ps.particles().size();
    ASSERT_EQ(n, 10u);
    ps.stop();
    ps.simulate(0.1f);
    EXPECT_EQ(ps.particles().size(), n); // no new ones, old ones live on
    EXPECT_TRUE(ps.is_alive());
    ps.game_object().set_active(false);
    EXPECT_FALSE(ps.is_alive());
}

TEST(ParticleSystem, CapLimitsParticlesAndMotionFollowsGravityAndDrag) {
    Scene scene;
    scene.begin();
    ParticleSystem& ps = make(scene);
    ps.max_particles = 8;
    ps.start_speed = 0.0f;
    ps.shape_radius = 0.0f;
    ps.gravity = 1.0f;
    ps.game_object().set_active(true);
    ps.emit(20);
    ASSERT_EQ(ps.particles().size(), 8u);
    ps.simulate(0.5f);
    // Falling from rest under gravity for 0.5 s (one step): v = -4.905 m/s, moved v * dt.
    EXPECT_NEAR(ps.particles()[0].velocity.y, -4.905f, 1e-3f);
    EXPECT_NEAR(ps.particles()[0].position.y, -4.905f * 0.5f, 1e-3f);
    ps.gravity = 0.0f;
    ps.drag = 1.0f;
    ps.simulate(0.5f);
    EXPECT_NEAR(ps.particles()[0].velocity.y, -4.905f * 0.5f, 1e-3f);
}

TEST(ParticleSystem, SizeAndColourBlendOverLife) {
    Scene scene;
    scene.begin();
    ParticleSystem& ps = make(scene);
    ps.start_size = 1.0f;
    ps.end_size = 3.0f;
    ps.start_color = Color(1, 0, 0, 1);
    ps.end_color = Color(0, 0, 1, 0);
    Particle p;
    p.lifetime = 2.0f;
    struct Case {
        float age, size, red, alpha;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 1.0f, 1.0f}, Case{1.0f, 2.0f, 0.5f, 0.5f},
                          Case{2.0f, 3.0f, 0.0f, 0.0f}, Case{5.0f, 3.0f, 0.0f, 0.0f}}) {
        p.age = c.age;
        EXPECT_FLOAT_EQ(ps.size_of(p), c.size) << c.age;
        EXPECT_FLOAT_EQ(ps.color_of(p).x, c.red) << c.age;
        EXPECT_FLOAT_EQ(ps.color_of(p).w, c.alpha) << c.age;
    }
}

TEST(ParticleSystem, DirectionsStayInsideTheCone) {
    Scene scene;
    scene.begin();
    ParticleSystem& ps = make(scene);
    ps.game_object().transform().set_rotation(math::euler(90, 0, 0)); // local up turned to world forward
    ps.spread_angle = 20.0f;
    ps.speed_spread = 0.0f;
    ps.start_speed = 3.0f;
    ps.game_object().set_active(true);
    ps.emit(200);
    const Vec3 axis = ps.transform().transform_direction(Vec3(0, 1, 0));
    for (const Particle& p : ps.particles()) {
        EXPECT_LE(math::angle(p.velocity, axis), 20.01f);
        EXPECT_NEAR(glm::length(p.velocity), 3.0f, 1e-3f);
    }
}
} // namespace
