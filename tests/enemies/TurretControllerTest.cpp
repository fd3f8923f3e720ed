// The turret's volley: one rocket per delay while the pointer is held, launch points in turn and
// wrapping, the push towards the world's left, and a turret without launch points.
#include "tests/support/CombatWorld.h"

#include "enemies/TurretController.h"
#include "platform/input/PointerEvent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <vector>

namespace {
void pointer(bool held) {
    PointerEvent e;
    e.kind = held ? PointerEvent::Kind::Down : PointerEvent::Kind::Up;
    e.primary = true;
    VirtualInput::push_pointer(e);
}

struct TurretWorld {
    CombatWorld w;
    TurretController* turret = nullptr;
    GameObject* rocket = nullptr;

    /// A turret facing +z (its own facing must not matter) with `points` launch points 1 m apart on x.
    explicit TurretWorld(int points, float delay = 0.25f) {
        // A template lives outside the running scene, as the shipped ones do.
        rocket = &TemplateLibrary::store().create_object("Rocket");
        rocket->transform().set_rotation(math::euler(Vec3(0, -90, 0)));
        auto& body = rocket->add_component<Rigidbody>();
        body.set_use_gravity(false);
        body.set_mass(1.0f);
        rocket->add_component<SphereCollider>().set_radius(0.1f);
        GameObject& g = w.object("Turret", Vec3(0, 0, 0));
        turret = &g.add_component<TurretController>();
        turret->rocket.name = "Rocket";
        turret->rocket.root = *rocket;
        turret->rocketSpeed = 60000.0f;
        turret->delay = delay;
        for (int i = 0; i < points; ++i)
            turret->rocketSpawn.emplace_back(w.object("P", Vec3(i, 5.0f + i, 0), &g));
    }
    /// The rockets launched so far, in launch order.
    std::vector<GameObject*> rockets() const {
        std::vector<GameObject*> out;
        for (const auto& g : w.scene().objects()) {
            if (g->name() == "Rocket(Clone)") out.push_back(g.get());
        }
        return out;
    }
};
} // namespace

TEST(TurretController, LaunchPointsCycleAtSixteenOrWrapAtAShorterListsEnd) {
    struct Case {
        int points;
        std::vector<int> expected; // launch point of each rocket
    };
    for (const Case& c : {Case{16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1}},
                          Case{20, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1}},
                          Case{3, {0, 1, 2, 0, 1, 2, 0}}, Case{1, {0, 0, 0}}}) {
        TurretWorld t(c.points, 0.1f);
        pointer(true);
        std::vector<int> launched;
        while (launched.size() < c.expected.size() && Time::time() < 10.0) {
            const std::size_t before = t.rockets().size();
            t.w.frames(1);
            const auto now = t.rockets();
            ASSERT_LE(now.size(), before + 1) << "one rocket per frame at most";
            if (now.size() == before + 1) {
                // The launch point is the one the rocket appeared at (its x before it moved).
                const Vec3 at = now.back()->transform().position();
                launched.push_back(static_cast<int>(std::lround(at.y - 5.0f)));
            }
        }
        EXPECT_EQ(launched, c.expected) << c.points << " launch points";
        EXPECT_LT(t.turret->rocketIndex, std::min(c.points, 16) + 1);
    }
}

TEST(TurretController, OneRocketPerDelayWhileHeldPushedTowardsTheWorldsLeft) {
    TurretWorld t(16, 0.5f);
    t.w.seconds(2.0); // nextFire counts from the level's start, button up
    EXPECT_TRUE(t.rockets().empty()) << "nothing while the pointer is up";
    pointer(true);
    t.w.frames(1);
    ASSERT_EQ(t.rockets().size(), 1u) << "the first rocket after a long pause leaves at once";
    t.w.seconds(0.45);
    EXPECT_EQ(t.rockets().size(), 1u);
    t.w.seconds(0.1);
    EXPECT_EQ(t.rockets().size(), 2u);
    pointer(false);
    t.w.seconds(2.0);
    EXPECT_EQ(t.rockets().size(), 2u) << "released: no more rockets";

    GameObject* first = t.rockets().front();
    const Rigidbody& body = *first->get_component<Rigidbody>();
    EXPECT_LT(body.velocity().x, -1.0f) << "towards -x, though the turret faces +z";
    EXPECT_NEAR(body.velocity().z, 0.0f, 1e-3f);
    // The clone keeps the template's own rotation, not the launch point's.
    EXPECT_NEAR(first->transform().forward().x, -1.0f, 1e-4f);
}

TEST(TurretController, WithoutLaunchPointsItLaunchesNothing) {
    TurretWorld t(0, 0.1f);
    pointer(true);
    t.w.seconds(1.0);
    EXPECT_TRUE(t.rockets().empty());
    t.turret->Shoot();
    EXPECT_TRUE(t.rockets().empty());
    EXPECT_EQ(t.turret->rocketIndex, 0);
}
