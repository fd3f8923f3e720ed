// The weapon mount's range and button, the fire breather and the crosshair's bounds.
#include "tests/support/CombatWorld.h"

#include "hero/CrosshairMovment.h"
#include "hero/FireBreatherController.h"
#include "hero/Weapon_Controller.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/Projectile.h"

namespace {
// Builds a mount whose controller holds a list of launchers, then checks frame by frame which of
// them shot. Each gun sits under the mount and shares one inactive projectile as its template.
// Tests step the world and compare a launcher's last shot time with the clock, so a check must
// come before the next frame. The last test needs no mount: it steps a bare world once and reads
// where the crosshair's origin went.
struct MountWorld {
    CombatWorld w;
    GameObject* mount = nullptr;
    Weapon_Controller* controller = nullptr;
    std::vector<Launcher*> launchers;

    MountWorld(Vec3 target_at, int weapons = 2) {
        GameObject& shot = w.object("Shot");
        shot.add_component<Projectile>();
        shot.set_active(false);
        mount = &w.object("Mount");
        controller = &mount->add_component<Weapon_Controller>();
        controller->target = w.object("Target", target_at);
        for (int i = 0; i < weapons; ++i) {
            GameObject& gun = w.object("Gun" + std::to_string(i), Vec3(0.0f), mount);
            Launcher& l = gun.add_component<Launcher>();
            l.FireRate = 0.0f; // any time after the last shot: a shot every frame it is asked
            l.Projectile = TemplateRef{"Shot", Ref<GameObject>(shot)};
            launchers.push_back(&l);
            controller->WeaponLists.push_back(gun);
        }
    }
    /// Whether launcher i shot in the frame just run.
    bool shot_now(int i) const {
        // Exact equality works because a shot is stamped with its frame's own time; the next frame
        // moves the clock on and the answer turns false with no reset.
        return launchers[static_cast<std::size_t>(i)]->last_shot_time() == Time::time();
    }
};
} // namespace

TEST(Weapon_Controller, FiresAndTurnsWithinThirtyMetresOrWhileGroundPunchIsHeld) {
    struct Case {
        Vec3 target;
        bool ground_punch;
        bool fire_on_ground_punch;
        bool fires;
        bool turns;
    };
    // Targets lie on -z, behind a mount that starts facing +z, so turning shows. The limit is
    // strict: 29.9 m fires, 30.0 m does not.
    const Case cases[] = {
        {Vec3(0, 0, -29.9f), false, true, true, true},
        {Vec3(0, 0, -30.0f), false, true, false, false},
        {Vec3(0, 0, -30.0f), true, true, true, false},   // the button fires without aiming
        {Vec3(0, 0, -90.0f), true, false, false, false}, // an enemy's gun ignores the player's button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target.z) + (c.ground_punch ? " GroundPunch" : ""));
        MountWorld m(c.target);
        m.controller->FireOnGroundPunch = c.fire_on_ground_punch;
        if (c.ground_punch) VirtualInput::set_button("GroundPunch", true);
        for (int frame = 0; frame < 3; ++frame) {
            m.w.frames(1);
            EXPECT_EQ(m.shot_now(0), c.fires) << "frame " << frame;
            EXPECT_FALSE(m.shot_now(1)) << "only the current weapon";
        }
        const float facing = glm::dot(m.mount->transform().forward(), Vec3(0, 0, -1));
        EXPECT_EQ(facing > 0.999f, c.turns);
    }
}

TEST(Weapon_Controller, LaunchWeaponSelectsAndAnIndexOutsideTheListFiresNothing) {
    // At 200 m the target is out of range, so a shot can come only from the direct LaunchWeapon
    // calls.
    MountWorld m(Vec3(0, 0, -200));
    m.w.frames(1);
    m.controller->LaunchWeapon(1);
    EXPECT_EQ(m.controller->CurrentWeapon, 1);
    EXPECT_TRUE(m.shot_now(1));
    for (const int index : {-1, 2}) {
        // Moves the clock past weapon 1's shot, which would otherwise still count as current.
        m.w.frames(1);
        m.controller->LaunchWeapon(index);
        EXPECT_FALSE(m.shot_now(0));
        EXPECT_FALSE(m.shot_now(1));
    }
    m.controller->WeaponLists[0] = Ref<GameObject>();
    m.controller->LaunchWeapon(0); // an empty entry: nothing, no crash
    EXPECT_FALSE(m.shot_now(0));
}

TEST(FireBreatherController, AsksItsGunEveryFrameAndTheGunKeepsItsInterval) {
    MountWorld m(Vec3(0, 0, -200), 1);
    m.launchers[0]->FireRate = 0.11f;
    m.mount->add_component<FireBreatherController>().gun = *m.launchers[0];
    int shots = 0;
    double last = -1.0;
    // Six frames last 0.1 s, too short; seven last about 0.117 s. With a first shot in frame 1,
    // the rest fall in frames 8, 15 and so on to 57: nine in all.
    for (int frame = 0; frame < 60; ++frame) {
        m.w.frames(1);
        if (m.launchers[0]->last_shot_time() != last) {
            ++shots;
            last = m.launchers[0]->last_shot_time();
        }
    }
    // One second at 60 frames: a shot only when more than 0.11 s has passed: every 7th frame.
    EXPECT_EQ(shots, 9);
}

TEST(CrosshairMovment, TheOriginFollowsTheMarkerWithinItsBounds) {
    struct Case {
        Vec3 marker, origin;
    };
    // The first two cases pass opposite ends of both ranges: x stops at 993 and -467.99, y at
    // -82.9938 and 700. z passes through unchanged.
    const Case cases[] = {
        {Vec3(1200, -100, 5), Vec3(993, -82.9938f, 5)},
        {Vec3(-500, 800, -2), Vec3(-467.99f, 700, -2)},
        {Vec3(10, 20, 0), Vec3(10, 20, 0)},
    };
    for (const Case& c : cases) {
        CombatWorld w;
        GameObject& origin = w.object("Origin");
        GameObject& marker = w.object("Marker");
        marker.transform().set_local_position(c.marker);
        marker.add_component<CrosshairMovment>().OriginTransform = origin;
        w.frames(1);
        EXPECT_EQ(origin.transform().local_position(), c.origin);
    }
}
