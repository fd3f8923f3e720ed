// The explosion-effects kit (sound, emitters that stop and grow, a flash that fades, removal at
// the end of life) and the breakable-objects kit (shattering by hit or call, pieces that fly
// and are removed, a broken prop that ignores further hits).
#include "platform/app/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/kits/Breakable.h"
#include "platform/kits/ExplosionEffect.h"
#include "platform/kits/KitPool.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PointLight.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Each test drives an engine frame by frame and reads the results from scene objects and from the
// audio system's list of played sounds. The clock, scene manager, collision matrix and template
// store are reached through static calls, so they outlive a test and have to be reset between
// tests.
class EffectsKit : public ::testing::Test {
  protected:
    // Also called by hand inside the looping tests, so it must rebuild the whole world on its own:
    // static state is cleared first, then the engine, its audio and a begun scene are made afresh.
    void SetUp() override {
        Log::set_echo(false);
        Time::reset();
        SceneManager::reset();
        CollisionMatrix::reset();
        TemplateLibrary::clear();
        engine_ = std::make_unique<Engine>();
        // The cast down is valid because the system handed over on the next line is an
        // AudioSystem.
        audio_ = &static_cast<AudioSystem&>(
            engine_->add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent)));
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("effects"));
        scene_->begin();
    }
    void TearDown() override {
        engine_.reset();
        SceneManager::reset();
        CollisionMatrix::reset();
    }
    // Steps whole frames of 1/60 s until the clock has advanced by s. The microsecond taken off
    // keeps rounding in the summed frame times from costing an extra frame: 0.1 s is meant to be 6
    // frames, not 7.
    void seconds(double s) {
        const double until = Time::time() + s - 1e-6;
        while (Time::time() < until) engine_->frame(1.0f / 60.0f);
    }
    GameObject& object(const std::string& name, Vec3 at = Vec3(0.0f), GameObject* parent = nullptr) {
        GameObject& g = scene_->create_object(name, parent ? &parent->transform() : nullptr);
        g.transform().set_position(at);
        return g;
    }
    // Counts objects of exactly this name that are in play. One that is being destroyed, is
    // switched off or sits under a switched-off parent does not count, so a result of 0 does not
    // prove removal from the scene.
    int alive(const std::string& name) const {
        int n = 0;
        for (const auto& g : scene_->objects())
            n += g->name() == name && !g->is_destroying() && g->active_in_hierarchy() ? 1 : 0;
        return n;
    }
    /// A bench on the ground: a 2 x 1 x 1 box of 40 kg.
    Breakable& bench(Vec3 at) {
        // The ground box is 1 thick and centred at -0.5, so its top lies at y = 0 and a bench
        // placed at y = 0.5 rests on it.
        GameObject& ground = object("Ground", Vec3(0, -0.5f, 0));
        ground.add_component<BoxCollider>().set_size(Vec3(100, 1, 100));
        GameObject& g = object("Bench", at);
        g.add_component<BoxCollider>().set_size(Vec3(2, 1, 1));
        g.add_component<MeshRenderer>().color = Color(0.5f, 0.3f, 0.1f, 1.0f);
        return g.add_component<Breakable>();
    }

    std::unique_ptr<Engine> engine_;
    // Borrowed from engine_: it dangles once engine_ is reset, and SetUp points it at the new
    // system.
    AudioSystem* audio_ = nullptr;
    Scene* scene_ = nullptr;
};

TEST_F(EffectsKit, AnEffectPlaysFadesAndRemovesItself) {
    GameObject& root = object("Blast", Vec3(0, 1, 0));
    ExplosionEffect& fx = root.add_component<ExplosionEffect>();
    fx.life = 3.0f;
    fx.emit_time = 0.5f;
    fx.flash_time = 0.2f;
    fx.grow = 2.0f;
    fx.drift = Vec3(0, 1, 0);
    fx.sound.path = "boom";
    fx.sound.data = std::make_shared<AudioClip>("boom", std::vector<float>(64, 0.0f));
    ParticleSystem& fire = object("Fire", Vec3(0, 1, 0), &root).add_component<ParticleSystem>();
    // With its own start switched off, a playing emitter can only have been started by the effect.
    fire.play_on_awake = false;
    fire.start_size = 1.0f;
    PointLight& flash = object("Flash", Vec3(0, 1, 0), &root).add_component<PointLight>();
    flash.intensity = 4.0f;

    seconds(0.1);
    ASSERT_EQ(audio_->played().size(), 1u);
    EXPECT_EQ(audio_->played()[0].clip, "boom");
    EXPECT_TRUE(fire.is_playing()) << "the effect starts its emitters";
    // Half of the 0.2 s fade has passed, so 4.0 has dropped to about 2.0. One frame is worth 4.0 /
    // 12 = 0.33, which the tolerance of 0.4 covers.
    EXPECT_NEAR(flash.intensity, 4.0f * 0.5f, 0.4f);
    seconds(0.5);
    EXPECT_FALSE(fire.is_playing()) << "stops emitting after emit_time";
    EXPECT_FALSE(flash.enabled()) << "the flash is out";
    seconds(0.9); // 1.5 s: half its life
    // Growth runs evenly from 1 to grow over the life: halfway, 1 + (2 - 1) * 0.5 = 1.5. The drift
    // of 1 per second has lifted the root from y = 1 to 2.5.
    EXPECT_NEAR(fire.start_size, 1.5f, 0.05f);
    EXPECT_NEAR(root.transform().position().y, 2.5f, 0.05f);
    EXPECT_EQ(alive("Fire"), 1);
    seconds(1.6);
    EXPECT_EQ(alive("Blast") + alive("Fire") + alive("Flash"), 0) << "the whole effect is gone";
    EXPECT_EQ(audio_->played().size(), 1u) << "the sound plays once";
}

// An effect the scene's pool reuses (a rocket's impact, a death effect with its wreck) is put
// away after its life instead of removed, and plays whole again on each use: sound, emitters, a
// relit flash, sizes and drift from where it is put.
TEST_F(EffectsKit, APooledEffectPlaysAgainOnEachUse) {
    // Runs the same checks with the effect on the pooled root itself and on a child of it, as the
    // pool hands out the root in both cases.
    for (const bool on_part : {false, true}) {
        SCOPED_TRACE(on_part ? "the effect is a part of the pooled copy" : "the effect is the pooled copy");
        // A new scene brings a new pool and a new audio system, so the counts of clones and sounds
        // below start from zero in each case.
        SetUp();
        GameObject& original = TemplateLibrary::store().create_object("Death");
        GameObject& blast =
            on_part ? TemplateLibrary::store().create_object("Blast", &original.transform()) : original;
        ExplosionEffect& fx = blast.add_component<ExplosionEffect>();
        fx.life = 1.0f;
        fx.emit_time = 0.3f;
        fx.flash_time = 0.2f;
        fx.grow = 2.0f;
        fx.drift = Vec3(0, 1, 0);
        fx.sound.path = "boom";
        fx.sound.data = std::make_shared<AudioClip>("boom", std::vector<float>(64, 0.0f));
        ParticleSystem& fire_template = TemplateLibrary::store()
                                            .create_object("Fire", &blast.transform())
                                            .add_component<ParticleSystem>();
        fire_template.play_on_awake = false;
        fire_template.start_size = 1.0f;
        TemplateLibrary::store()
            .create_object("Flash", &blast.transform())
            .add_component<PointLight>()
            .intensity = 4.0f;
        KitPool& pool = scene_->extension<KitPool>();
        for (int use = 1; use <= 2; ++use) {
            SCOPED_TRACE(use);
            const Vec3 at(10.0f * static_cast<float>(use), 0.0f, 0.0f);
            // Held through a Ref so that the test can ask later whether the copy still exists,
            // instead of touching a destroyed object.
            const Ref<GameObject> ref(pool.spawn_effect(original, at, math::identity(), 1.0f));
            seconds(0.1);
            ASSERT_TRUE(ref.try_get());
            GameObject& copy = *ref.try_get();
            ExplosionEffect* effect = copy.get_component_in_children<ExplosionEffect>();
            ASSERT_NE(effect, nullptr) << "the effect stays in the copy";
            ParticleSystem& fire = *copy.get_component_in_children<ParticleSystem>();
            PointLight& flash = *copy.get_component_in_children<PointLight>();
            // The list is not cleared between uses, so its size equals the number of uses when
            // each one plays the sound once.
            EXPECT_EQ(audio_->played().size(), static_cast<std::size_t>(use));
            EXPECT_TRUE(fire.is_playing());
            EXPECT_TRUE(flash.enabled());
            EXPECT_NEAR(flash.intensity, 4.0f * 0.5f, 0.4f);
            EXPECT_NEAR(effect->transform().position().x, at.x, 1e-4f);
            // Drift has to restart from the spawn point: 0.1 s at 1 per second gives 0.1, while
            // height left over from an earlier use would show here.
            EXPECT_NEAR(effect->transform().position().y, 0.1f, 0.02f);
            seconds(0.4);
            EXPECT_FALSE(fire.is_playing());
            EXPECT_FALSE(flash.enabled());
            // Half of the 1 s life gives 1.5 again in the second use, which holds only if growth
            // starts from the template's size of 1 and not from the size the last use ended with.
            EXPECT_NEAR(fire.start_size, 1.5f, 0.05f);
            seconds(0.6);
            ASSERT_TRUE(ref.try_get() && !ref.try_get()->is_destroying()) << "kept for the next use";
            EXPECT_FALSE(copy.active_self()) << "put away after its life";
        }
        EXPECT_EQ(pool.created(), 1u);
    }
}

// A hard hit or a call shatters the prop into pieces of its colour that share its mass, fly,
// and are removed after piece_life; a soft bump does nothing; a broken prop stays broken once.
TEST_F(EffectsKit, PropsShatterIntoPiecesThatGoAway) {
    struct Case {
        const char* what;
        float hit_speed; // a 100 kg ball thrown at the bench; 0: shatter() is called
        bool breaks;
    } cases[] = {
        {"called", 0.0f, true},
        {"hard hit", 20.0f, true},
        {"soft bump", 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Breakable& prop = bench(Vec3(0, 0.5f, 0));
        prop.pieces_per_side = 2;
        prop.piece_life = 2.0f;
        seconds(0.1);
        if (c.hit_speed == 0.0f) {
            prop.shatter();
        } else {
            // The ball's front starts at x = -3.6 and the bench's near face is at -1, so at 20 m/s
            // it crosses the 2.6 m gap in about 0.13 s.
            GameObject& ball = object("Ball", Vec3(-4, 0.5f, 0));
            ball.add_component<SphereCollider>().set_radius(0.4f);
            Rigidbody& b = ball.add_component<Rigidbody>();
            b.set_mass(100.0f);
            // Without gravity the ball stays level with the bench's centre on its way.
            b.set_use_gravity(false);
            b.set_velocity(Vec3(c.hit_speed, 0, 0));
        }
        seconds(0.5);
        EXPECT_EQ(prop.broken(), c.breaks);
        // Breaking switches the prop off but does not destroy it, which is why prop can still be
        // read and called below.
        EXPECT_EQ(prop.game_object().active_self(), !c.breaks);
        // Two pieces along each of three axes make 2 * 2 * 2 = 8.
        EXPECT_EQ(alive("Bench piece"), c.breaks ? 8 : 0);
        // The sum is compared with the prop's mass, so the pieces need not weigh the same. An
        // unbroken prop has no pieces and the loop finds nothing.
        float mass = 0.0f;
        bool moved = false;
        for (const auto& g : scene_->objects()) {
            if (g->name() != "Bench piece") continue;
            mass += g->get_component<Rigidbody>()->mass();
            moved = moved || glm::length(g->get_component<Rigidbody>()->velocity()) > 0.5f;
            EXPECT_EQ(g->get_component<MeshRenderer>()->color, Color(0.5f, 0.3f, 0.1f, 1.0f));
        }
        if (c.breaks) {
            EXPECT_NEAR(mass, prop.mass, 1e-3f);
            EXPECT_TRUE(moved);
            prop.shatter();
            prop.shatter_from(Vec3(0.0f));
            seconds(0.1);
            EXPECT_EQ(alive("Bench piece"), 8) << "a broken prop does not shatter again";
        }
        // Brings the time since the call to 2.6 s, and since the hard hit to nearly 2.5 s, both
        // past the piece_life of 2 s.
        seconds(2.0);
        EXPECT_EQ(alive("Bench piece"), 0);
        // Ends this case's world before the next SetUp. The framework calls TearDown once more
        // after the last case, which is harmless as engine_ is then already empty.
        TearDown();
    }
}
} // namespace
