// The gun's rate of fire, its flash that goes off after delay x 0.2, a delay of 0 whose flash never
// shows, and releasing the pointer.
#include "tests/support/CombatWorld.h"

#include "enemies/GunController.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/PointerEvent.h"
#include "platform/render/PointLight.h"

namespace {
// Only queues an event on the virtual input, so a test runs a frame afterwards before checking
// what the gun did.
void pointer(bool held) {
    PointerEvent e;
    e.kind = held ? PointerEvent::Kind::Down : PointerEvent::Kind::Up;
    e.primary = true;
    VirtualInput::push_pointer(e);
}

struct GunWorld {
    CombatWorld w;
    GunController* gun = nullptr;
    GameObject* flash = nullptr;
    PointLight* light = nullptr;

    // The flash object and its light start switched off, so flashing() turns true only once the
    // gun has fired.
    explicit GunWorld(float delay) {
        GameObject& g = w.object("Gun");
        auto& audio = g.add_component<AudioSource>();
        flash = &w.object("Flash", Vec3(0, 0, 1), &g);
        flash->set_active(false);
        light = &w.object("Light", Vec3(0, 0, 1), &g).add_component<PointLight>();
        light->set_enabled(false);
        gun = &g.add_component<GunController>();
        gun->audio = audio;
        gun->shoot = CombatWorld::clip("shot");
        gun->FireParticle = *flash;
        gun->fireLight = *light;
        gun->delay = delay;
        w.frames(1);
        // Drops whatever sounded during setup, so the tests count only later shots.
        w.take_played();
    }
    // Needs both halves: a lit light without its particle object, or the reverse, does not count.
    bool flashing() const { return flash->active_self() && light->enabled(); }
};
} // namespace

TEST(GunController, HeldFiresOncePerDelayAndEachFlashLastsAFifthOfIt) {
    GunWorld g(0.5f);
    pointer(true);
    std::vector<double> shots;
    double flash_on = -1.0;
    std::vector<double> flash_lengths;
    while (Time::time() < 2.6) {
        g.w.frames(1);
        if (!g.w.take_played().empty()) shots.push_back(Time::time());
        if (g.flashing() && flash_on < 0.0) flash_on = Time::time();
        // A flash_on of -1 means no flash is being timed. Resetting it here lets the next one be
        // measured.
        if (!g.flashing() && flash_on >= 0.0) {
            flash_lengths.push_back(Time::time() - flash_on);
            flash_on = -1.0;
        }
    }
    ASSERT_EQ(shots.size(), 5u) << "at once, then once more than 0.5 s after each shot";
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(shots[i] - shots[i - 1], 0.5 - 1e-6);
        // Shots fall on whole frames, so a gap may overrun the delay by up to a frame and a half
        // at 60 per second.
        EXPECT_LE(shots[i] - shots[i - 1], 0.5 + 1.5 / 60.0);
    }
    // A flash still lit when the loop ends is not recorded, so five shots may give only four
    // lengths.
    ASSERT_GE(flash_lengths.size(), 4u);
    // 0.5 s x 0.2 = 0.1 s.
    for (double l : flash_lengths) EXPECT_NEAR(l, 0.1, 1.5 / 60.0);
}

TEST(GunController, ADelayOfZeroSoundsEveryHeldFrameButNeverShowsTheFlash) {
    GunWorld g(0.0f);
    pointer(true);
    int sounds = 0;
    for (int i = 0; i < 30; ++i) {
        g.w.frames(1);
        sounds += static_cast<int>(g.w.take_played().size());
        // Looks after each frame, so it sees the state the frame leaves behind.
        EXPECT_FALSE(g.flashing()) << "frame " << i;
    }
    EXPECT_EQ(sounds, 30);
}

TEST(GunController, ReleasedItStopsFiringAndTheFlashStillGoesOffOnTime) {
    GunWorld g(1.0f);
    // Longer than the 1 s delay, so the rate of fire cannot hold back the first shot.
    g.w.seconds(1.1);
    pointer(true);
    g.w.frames(1);
    EXPECT_EQ(g.w.take_played().size(), 1u);
    EXPECT_TRUE(g.flashing());
    pointer(false);
    g.w.seconds(0.15);
    EXPECT_TRUE(g.flashing()) << "a flash lasts 0.2 s at a delay of 1 s";
    g.w.seconds(0.1);
    EXPECT_FALSE(g.flashing());
    // Spans two delays, enough for a gun still firing to sound again.
    g.w.seconds(2.0);
    EXPECT_TRUE(g.w.take_played().empty());
}
