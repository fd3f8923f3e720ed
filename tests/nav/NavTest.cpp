// Navmesh building and agents: walking around walls, stopping, disabling, flying, destroying.
#include "platform/app/Log.h"
#include "platform/app/Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

#include <DetourAlloc.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {
// Builds navmeshes from box colliders in a headless scene and walks agents over them, then covers
// the build itself: grid limits, cached files and files built ahead. A NavMeshSurface builds
// during the next frame, so tests place their boxes first, run a frame and then add agents; some
// call NavMesh::build() directly instead. Which way a mesh came about (built, cached, built ahead)
// is read from the start of the log lines, so tests clear the log where an older line could answer
// for a newer build.
bool log_has_prefix(const std::string& prefix) {
    for (const auto& line : Log::recent()) {
        if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
}
} // namespace

// Gives each test an engine, an empty scene named "nav" and no navmesh folders, so a mesh comes
// from the geometry unless the test sets a folder. Two tests call SetUp() and TearDown() again for
// each of their cases, so both have to work when run repeatedly on one fixture.
class NavTest : public ::testing::Test {
  protected:
    // The physics statics are registered before reset_all() so that the reset covers them too.
    // Both folders are emptied because they are static settings of NavMesh and would otherwise
    // carry over from an earlier test.
    void SetUp() override {
        Log::set_echo(false);
        register_physics_statics();
        StaticRegistry::reset_all();
        NavMesh::set_cache_folder({});
        NavMesh::set_baked_folder({});
        engine_ = std::make_unique<Engine>();
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("nav"));
    }
    // The engine goes first, while the statics it ran with are still in place. A second call in a
    // row finds engine_ already null, which reset() accepts.
    void TearDown() override {
        engine_.reset();
        StaticRegistry::reset_all();
        NavMesh::set_cache_folder({});
    }
    /// Frames of 1/60 s.
    void frames(int n) {
        // 60 calls make one second of game time. The physics step is 0.02 s, so frames and physics
        // steps do not pair up one to one.
        for (int i = 0; i < n; ++i) engine_->frame(1.0f / 60.0f);
    }
    // The collider is centred on the object, so its top lies at position.y + size.y / 2. A ground
    // at y = -0.5 with height 1 therefore has its surface at y = 0, the height the tests expect
    // agents to stand at.
    GameObject& box(const std::string& name, Vec3 position, Vec3 size) {
        GameObject& g = scene_->create_object(name);
        g.transform().set_position(position);
        g.add_component<BoxCollider>().set_size(size);
        return g;
    }
    /// A 40 x 40 m street with a 16 m wall across the middle (z = 0, x from -8 to 8).
    void street() {
        // The ground reaches from -20 to 20 in x and z, and the wall fills z from -0.5 to 0.5,
        // which leaves 12 m open at either end. Both boxes must exist before the frame runs,
        // because that is when the surface on the ground collects the geometry, the wall included.
        GameObject& ground = box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        box("Wall", Vec3(0, 1.5f, 0), Vec3(16, 3, 1));
        ground.add_component<NavMeshSurface>();
        frames(1); // the surface builds before the first frame
    }
    // The position is set before the component is added, so the agent never exists at the origin
    // first and has no jump to handle.
    NavMeshAgent& agent(const std::string& name, Vec3 position) {
        GameObject& g = scene_->create_object(name);
        g.transform().set_position(position);
        return g.add_component<NavMeshAgent>();
    }
    // Looked up from scene_ on each call, so it follows the fixture when a test starts another
    // scene.
    NavMesh& mesh() { return scene_->extension<NavMesh>(); }

    std::unique_ptr<Engine> engine_;
    // Not owned: start_scene() takes the scene over, and this pointer is only good until that
    // scene is replaced or SceneManager is reset.
    Scene* scene_ = nullptr;
};

// Start and goal face each other across the middle of the wall, so the straight line is blocked
// and the agent has to go round one end. It gets 20 s for this.
TEST_F(NavTest, AgentWalksAroundWallAndStopsWithinStoppingDistance) {
    street();
    ASSERT_TRUE(mesh().built());
    EXPECT_TRUE(log_has_prefix("navmesh built in "));
    NavMeshAgent& a = agent("Tank", Vec3(0, 0, -6));
    a.stopping_distance = 1.5f;
    a.set_speed(5.0f);
    ASSERT_TRUE(a.set_destination(Vec3(0, 0, 6)));
    float closest_crossing = 1e9f;
    for (int i = 0; i < 60 * 20; ++i) {
        frames(1);
        const Vec3 p = a.transform().position();
        // Samples |x| only while the agent is level with the wall's thickness. If it never
        // crossed, the value would stay at 1e9 and pass the check below; the distance to the goal
        // catches that case.
        if (std::abs(p.z) < 0.5f) closest_crossing = std::min(closest_crossing, std::abs(p.x));
    }
    const Vec3 end = a.transform().position();
    EXPECT_GE(closest_crossing, 8.0f) << "it went round the wall, not through it";
    EXPECT_LE(glm::length(end - Vec3(0, 0, 6)), 1.5f + 0.3f);
    EXPECT_GT(glm::length(end - Vec3(0, 0, 6)), 0.5f)
        << "it stopped at its stopping distance, not on the spot";
    EXPECT_NEAR(end.y, 0.0f, 0.02f) << "on the ground, not above it";
    EXPECT_LT(glm::length(a.velocity()), 0.2f);
    EXPECT_TRUE(a.has_arrived());
    EXPECT_LE(a.remaining_distance(), 1.5f + 0.3f);
    // The straight line is 12 m. Round a wall corner it is at least 9.7 + 1 + 9.7 = 20.4 m, so a
    // length above 16 m shows that the path bends.
    EXPECT_GT(mesh().path_length(Vec3(0, 0, -6), Vec3(0, 0, 6)), 16.0f);
}

TEST_F(NavTest, AgentFacesItsMotion) {
    street();
    NavMeshAgent& a = agent("Walker", Vec3(-15, 0, -10));
    // Two full turns a second: the quarter turn from +z to +x takes 0.125 s, well within the one
    // second that is run. The dot product of 0.95 below allows about 18 degrees of error.
    a.angular_speed = 720.0f;
    a.set_destination(Vec3(15, 0, -10));
    frames(60);
    EXPECT_GT(a.velocity().x, 1.0f);
    EXPECT_GT(glm::dot(a.transform().forward(), Vec3(1, 0, 0)), 0.95f);
}

TEST_F(NavTest, DisabledAgentHaltsAtOnceAndStopResumeHoldsTheGoal) {
    street();
    NavMeshAgent& a = agent("Cop", Vec3(-15, 0, -10));
    a.set_destination(Vec3(15, 0, -10));
    frames(60);
    const Vec3 at_disable = a.transform().position();
    ASSERT_GT(at_disable.x, -14.0f) << "it was moving";
    // Switching off must hold the agent exactly where it is, hence the exact comparisons below.
    // stop() is allowed to settle within 0.05 m.
    a.set_enabled(false);
    EXPECT_FALSE(a.is_active_and_enabled());
    frames(30);
    EXPECT_EQ(a.transform().position(), at_disable);
    EXPECT_EQ(a.velocity(), Vec3(0.0f));

    // No new destination is given: the goal from before the switch-off must have been kept.
    a.set_enabled(true);
    frames(30);
    EXPECT_GT(a.transform().position().x, at_disable.x + 0.5f) << "back on the mesh, it walks on";

    a.stop();
    const Vec3 at_stop = a.transform().position();
    frames(30);
    EXPECT_LT(glm::length(a.transform().position() - at_stop), 0.05f);
    EXPECT_TRUE(a.is_stopped());
    a.resume();
    frames(60 * 12);
    EXPECT_LT(glm::length(a.transform().position() - Vec3(15, 0, -10)), 0.3f);

    // Deactivating the object takes the agent off the crowd too.
    a.set_destination(Vec3(-15, 0, -10));
    frames(30);
    a.game_object().set_active(false);
    // Read before another frame runs, so any later step of the agent would show as a difference.
    const Vec3 at_deactivate = a.transform().position();
    frames(30);
    EXPECT_EQ(a.transform().position(), at_deactivate);
}

TEST_F(NavTest, FlyingAgentKeepsItsHeightAboveTheSurface) {
    street();
    // The height comes from base_offset above the surface and not from the goal, whose y is 0. The
    // route still follows the navmesh, and the direct line to the goal runs through the wall, so
    // the helicopter goes round it although it flies higher than the wall's 3 m.
    NavMeshAgent& heli = agent("Helicopter", Vec3(-15, 10, -10));
    heli.base_offset = 10.0f;
    heli.set_speed(8.0f);
    heli.set_destination(Vec3(15, 0, 10));
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 60 * 10; ++i) {
        frames(1);
        // The extremes are kept over all 600 frames, so a single dip or jump along the way fails
        // the test, not just a wrong height at the end.
        lowest = std::min(lowest, heli.transform().position().y);
        highest = std::max(highest, heli.transform().position().y);
    }
    EXPECT_NEAR(lowest, 10.0f, 0.02f);
    EXPECT_NEAR(highest, 10.0f, 0.02f);
    const Vec3 p = heli.transform().position();
    EXPECT_LT(glm::length(Vec3(p.x, 0, p.z) - Vec3(15, 0, 10)), 0.5f);
}

TEST_F(NavTest, DestroyingAnAgentWhileWalkingLeavesTheOthersGoing) {
    street();
    NavMeshAgent& a = agent("A", Vec3(-15, 0, -10));
    // The two lanes are 20 m apart on either side of the wall, so the agents do not get in each
    // other's way and b's arrival depends only on surviving the removal of a.
    NavMeshAgent& b = agent("B", Vec3(-15, 0, 10));
    a.set_destination(Vec3(15, 0, -10));
    b.set_destination(Vec3(15, 0, 10));
    frames(30);
    scene_->destroy(a.game_object());
    frames(60 * 10);
    EXPECT_LT(glm::length(b.transform().position() - Vec3(15, 0, 10)), 0.3f);
}

TEST_F(NavTest, MovingTheObjectWarpsTheAgent) {
    street();
    NavMeshAgent& a = agent("Tank", Vec3(-15, 0, -10));
    // Lets the agent join the mesh at its first place, so the move below is a jump of an agent
    // already under way in the crowd.
    frames(2);
    a.transform().set_position(Vec3(10, 0, 10));
    a.set_destination(Vec3(15, 0, 10));
    frames(60 * 3);
    // Only 5 m are left from the new place. From the old one it would be 36 m, or 12 m/s over
    // these 3 s, so arriving shows that the agent took over the moved position.
    EXPECT_LT(glm::length(a.transform().position() - Vec3(15, 0, 10)), 0.3f);
}

TEST_F(NavTest, AnAgentMovedFarOffTheSurfaceWhileGoingSomewhereWaitsOutsideTheCrowd) {
    // A tank flung far beyond the streets, still chasing the hero: game code moved it where no
    // walkable surface is, so it drops out of the crowd instead of being steered from nowhere.
    street();
    NavMeshAgent& a = agent("Tank", Vec3(-15, 0, -10));
    a.set_destination(Vec3(15, 0, -10));
    frames(2);
    // The destination is still set at this point, so the agent has a reason to move but no surface
    // near it. The position must then stay exactly as written.
    a.transform().set_position(Vec3(900, -300, 900));
    frames(3);
    EXPECT_EQ(a.transform().position(), Vec3(900, -300, 900)) << "left where it was put";
    a.transform().set_position(Vec3(10, 0, 10)); // back on the street: it goes on
    a.set_destination(Vec3(15, 0, 10));
    frames(60 * 3);
    EXPECT_LT(glm::length(a.transform().position() - Vec3(15, 0, 10)), 0.3f);
}

TEST_F(NavTest, PushedBodyFliesAndLandsUnderPhysicsThenTheAgentGoesOnFromWhereItLanded) {
    // A 1,000 kg tank driving along z is struck upwards and forwards; in one case its agent is
    // switched off and on again at the top of the flight (a tank leaving the hero's range).
    for (const bool toggle_in_flight : {false, true}) {
        // Each case starts with a new engine and scene, so nothing of the first flight reaches the
        // second. The ground is 120 m long to leave room for the flight and the drive after it.
        SetUp();
        box("Ground", Vec3(0, -0.5f, 0), Vec3(120, 1, 120)).add_component<NavMeshSurface>();
        frames(1);
        NavMeshAgent& tank = agent("Tank", Vec3(0, 0, -40));
        tank.set_speed(4.0f);
        auto& hull = tank.game_object().add_component<BoxCollider>();
        hull.set_size(Vec3(2, 1, 3));
        // Raises the 1 m high box by half its height, so its underside is at the object's origin
        // and a resting tank stands at y = 0.
        hull.set_center(Vec3(0, 0.5f, 0));
        auto& body = tank.game_object().add_component<Rigidbody>();
        body.set_mass(1000.0f);
        // Keeps the tank upright through the flight and the landing, so its height can be compared
        // with the ground afterwards.
        body.set_freeze_rotation(true);
        tank.set_destination(Vec3(0, 0, 40));
        frames(60);
        ASSERT_FALSE(tank.is_airborne());
        const Vec3 struck_at = tank.transform().position();
        EXPECT_NEAR(struck_at.y, 0.0f, 0.1f) << "driving on the surface";

        // 800 kN up and 400 kN forward for one 0.02 s step: 16 m/s up and 8 m/s more forward.
        body.add_force(Vec3(0, 8e5f, 4e5f));
        float apex = 0.0f;
        bool toggled = false;
        int frame = 0;
        // The first 30 frames run whatever is_airborne() says, because the force has not lifted
        // the body yet when the loop starts. After that the loop ends with the landing, or after
        // 10 s at the latest.
        for (; frame < 60 * 10 && (frame < 30 || tank.is_airborne()); ++frame) {
            frames(1);
            const float y = tank.transform().position().y;
            apex = std::max(apex, y);
            // apex was just raised to at least y, so y < apex is first true on the way down. At 16
            // m/s the top comes after about 1.6 s, near frame 98, long after the 30 frames of
            // lift-off.
            if (toggle_in_flight && !toggled && frame > 30 && y < apex) {
                tank.set_enabled(false);
                tank.set_enabled(true);
                toggled = true;
            }
        }
        // Ballistic: 16² / (2 · 9.81) = 13 m up, about 3.3 s in the air, 26 m or more along.
        EXPECT_GT(apex, 12.0f) << "toggled " << toggle_in_flight;
        ASSERT_FALSE(tank.is_airborne()) << "the agent takes over once the body has come to rest";
        const Vec3 landed = tank.transform().position();
        // Even without the 4 m/s it was driving at, 8 m/s over 3.3 s gives 26 m. Less than 24 m
        // would mean that the agent held the body back in flight.
        EXPECT_GT(landed.z - struck_at.z, 24.0f) << "toggled " << toggle_in_flight;
        EXPECT_NEAR(landed.y, 0.0f, 0.15f);
        // And drives on from there to its destination.
        frames(60 * 8);
        EXPECT_LT(glm::length(tank.transform().position() - Vec3(0, 0, 40)), 0.5f)
            << "toggled " << toggle_in_flight;
        EXPECT_LT(tank.transform().position().z, 40.5f);
        TearDown();
    }
}

// The body has a velocity of its own, so halting the agent alone would let it roll on. Both ways
// of halting have to stop the body too.
TEST_F(NavTest, ADrivenBodyHaltsWhenItsAgentStopsOrIsSwitchedOff) {
    for (const bool switch_off : {false, true}) {
        SetUp();
        box("Ground", Vec3(0, -0.5f, 0), Vec3(120, 1, 120)).add_component<NavMeshSurface>();
        frames(1);
        NavMeshAgent& tank = agent("Tank", Vec3(0, 0, -40));
        tank.set_speed(4.0f);
        auto& hull = tank.game_object().add_component<BoxCollider>();
        hull.set_size(Vec3(2, 1, 3));
        hull.set_center(Vec3(0, 0.5f, 0));
        auto& body = tank.game_object().add_component<Rigidbody>();
        body.set_mass(1000.0f);
        body.set_freeze_rotation(true);
        tank.set_destination(Vec3(0, 0, 40));
        frames(90);
        ASSERT_GT(glm::length(body.velocity()), 3.0f) << "driving";
        if (switch_off) {
            tank.set_enabled(false); // a tank in range of the hero
        } else {
            tank.stop();
        }
        const Vec3 at = tank.transform().position();
        frames(30);
        // At 4 m/s the tank would cover 2 m in these 30 frames; 0.1 m leaves room only for
        // settling.
        EXPECT_LT(glm::length(tank.transform().position() - at), 0.1f) << "switched off " << switch_off;
        TearDown();
    }
}

TEST_F(NavTest, SamplePositionFindsTheSurfaceNearby) {
    street();
    NavMeshHit hit;
    // The point is 1 m above the street and the search reaches 2 m, so the surface right below is
    // found with x unchanged.
    ASSERT_TRUE(NavMesh::sample_position(Vec3(5, 1.0f, -5), hit, 2.0f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
    EXPECT_NEAR(hit.position.x, 5.0f, 0.01f);
    EXPECT_FALSE(NavMesh::sample_position(Vec3(5, 30.0f, -5), hit, 2.0f)) << "too far above";
    // The same hit object held a success from the first call, so a failed search has to clear the
    // flag and not just return false.
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(NavMesh::sample_position(Vec3(100, 0, 0), hit, 2.0f)) << "off the street";
}

TEST_F(NavTest, AgentCreatedBeforeTheMeshJoinsOnceBuilt) {
    box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    NavMeshAgent& a = agent("Early", Vec3(0, 0, 0));
    // There is no mesh to plan on yet, so the goal has to be remembered and taken up when the
    // surface created below has built.
    a.set_destination(Vec3(10, 0, 0));
    EXPECT_FALSE(a.is_on_nav_mesh());
    scene_->create_object("Surface").add_component<NavMeshSurface>();
    frames(60 * 4);
    EXPECT_TRUE(a.is_on_nav_mesh());
    EXPECT_LT(glm::length(a.transform().position() - Vec3(10, 0, 0)), 0.3f);
}

TEST_F(NavTest, BuildWithoutWalkableGeometryFailsCleanly) {
    GameObject& g = scene_->create_object("Empty");
    auto& surface = g.add_component<NavMeshSurface>();
    // Set after the component is added but before the frame that builds, so it still counts. It
    // leaves out the ground, which would otherwise give a walkable mesh.
    surface.layer_mask = 1 << 5; // nothing on that layer
    box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    frames(1);
    EXPECT_FALSE(mesh().built());
    NavMeshAgent& a = agent("Lost", Vec3(0, 0, 0));
    // Accepted without a mesh, as for an agent created early: the goal is stored, and the agent
    // stays where it is.
    EXPECT_TRUE(a.set_destination(Vec3(5, 0, 0)));
    frames(10);
    EXPECT_EQ(a.transform().position(), Vec3(0, 0, 0));
}

TEST_F(NavTest, SecondBuildOfTheSameGeometryComesFromTheCache) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    // remove_all() then clears what an earlier process with the same id may have left, so the
    // first build finds no file.
    const auto folder =
        std::filesystem::temp_directory_path() / ("mh_nav_cache_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    NavMesh::set_cache_folder(folder);
    street();
    EXPECT_TRUE(log_has_prefix("navmesh built in "));
    // Same geometry and default settings, so the file written during street() fits. Only the cache
    // line is checked, as the log still holds the "built in" line of the first build.
    ASSERT_TRUE(mesh().build(NavMeshSettings{}));
    EXPECT_TRUE(log_has_prefix("navmesh loaded from cache in "));
    NavMeshHit hit;
    EXPECT_TRUE(mesh().find_nearest(Vec3(5, 0, -5), hit, 1.0f)) << "the cached mesh works";

    // A damaged cache file is not trusted: the mesh is built again (and the file replaced).
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Half the file keeps its beginning but loses data at the end, as a write that was cut
        // short would.
        const auto size = std::filesystem::file_size(entry.path());
        std::filesystem::resize_file(entry.path(), size / 2);
    }
    Log::clear_recent();
    ASSERT_TRUE(mesh().build(NavMeshSettings{}));
    EXPECT_TRUE(log_has_prefix("navmesh built in "));
    EXPECT_TRUE(mesh().find_nearest(Vec3(5, 0, -5), hit, 1.0f));
    // A third build with a clean log shows that the damaged file was replaced by a usable one and
    // not merely skipped.
    Log::clear_recent();
    ASSERT_TRUE(mesh().build(NavMeshSettings{}));
    EXPECT_TRUE(log_has_prefix("navmesh loaded from cache in "));
    std::filesystem::remove_all(folder);
}

// Worlds the grid limits refuse: each is refused before Recast allocates anything, with the
// reason, and the scene's surface reports it as a content problem of its object.
TEST_F(NavTest, WorldsBeyondTheGridLimitsAreRefusedBeforeAnyAllocation) {
    struct Case {
        const char* name;
        Vec3 far_position;
        Vec3 far_size;
        const char* reason;
    };
    // At a cell size of 0.3 m, the box at 1e4 stretches the grid to about 33,400 by 133 cells,
    // some 4.4 million and just over the limit. At 3e38 the far corner would be 3.5e38, beyond the
    // largest float, and becomes infinite. The tower stays within the ground's footprint, so only
    // its height can refuse it.
    const Case cases[] = {
        {"collider at 1e30", Vec3(1e30f, 0, 0), Vec3(1), "the limit is 4000000 cells"},
        {"corners past the float range", Vec3(3e38f, 0, 0), Vec3(1e38f), "not finite"},
        {"collider at 1e5", Vec3(1e5f, 0, 0), Vec3(1), "the limit is 4000000 cells"},
        {"collider at 1e4", Vec3(0, 0, 1e4f), Vec3(1), "the limit is 4000000 cells"},
        {"tall tower", Vec3(0, 1000, 0), Vec3(1, 2000, 1), "in height"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case also means a new NavMesh and no failure left over from the
        // case before.
        SceneManager::reset();
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("nav"));
        GameObject& ground = box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        box("Far", c.far_position, c.far_size);
        ground.add_component<NavMeshSurface>();
        frames(1);
        const NavMesh& mesh = scene_->extension<NavMesh>();
        EXPECT_FALSE(mesh.built());
        EXPECT_NE(mesh.refusal().find(c.reason), std::string::npos) << mesh.refusal();
        ASSERT_NE(SceneManager::failure(), nullptr);
        ASSERT_EQ(SceneManager::failure()->problems().size(), 1u);
        // The problem is reported on the object that carries the surface, not on the far box that
        // stretched the grid.
        EXPECT_EQ(SceneManager::failure()->problems()[0].object_path, "Ground");
    }
}

TEST_F(NavTest, AWorldWithinTheLimitsStillBuildsAfterARefusal) {
    box("Far", Vec3(1e5f, 0, 0), Vec3(1));
    // One NavMesh goes through a failed, a good and another failed build, so each build has to
    // replace the refusal text left by the one before; after success it must be empty.
    NavMesh& mesh = scene_->extension<NavMesh>();
    NavMeshSettings s;
    EXPECT_FALSE(mesh.build(s));
    scene_->destroy(*scene_->find("Far"));
    frames(1);
    box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    EXPECT_TRUE(mesh.build(s));
    EXPECT_TRUE(mesh.refusal().empty());
    s.cell_size = 0.0f; // code that bypasses scene data still gets no silent replacement
    EXPECT_FALSE(mesh.build(s));
    EXPECT_NE(mesh.refusal().find("cell_size"), std::string::npos);
}

TEST_F(NavTest, TheGridLimitsComeFromTheSettings) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mh_nav_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Settings::load() reads it.
    std::ofstream(dir / "defaults.json") << R"({"nav": {"max_cells": 2000, "max_memory_mb": 256}})";
    ASSERT_TRUE(Settings::load(dir / "defaults.json", dir / "user.json"));
    street(); // 40 x 40 m at 0.3 m: about 18,000 cells
    EXPECT_FALSE(scene_->extension<NavMesh>().built());
    EXPECT_NE(scene_->extension<NavMesh>().refusal().find("the limit is 2000 cells"), std::string::npos)
        << scene_->extension<NavMesh>().refusal();
    // Settings are shared by the whole process, and with 2,000 cells street() would get no mesh in
    // tests that follow.
    Settings::reset();
    std::filesystem::remove_all(dir);
}

// A kept navmesh file whose header claims more data than the file holds (cut, damaged, or made to
// lie) is refused from its length alone: nothing of the claimed size is allocated, the warning
// names the claim, and the mesh is built again.
TEST_F(NavTest, ACacheFileThatLiesAboutItsSizeIsRefusedBeforeAnythingOfThatSizeIsAllocated) {
    const auto folder = std::filesystem::temp_directory_path() / ("mh_nav_lie_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    NavMesh::set_cache_folder(folder);
    street();
    ASSERT_TRUE(mesh().built());
    std::filesystem::path file;
    // The folder was emptied before the single build above, so the entry found is the file of that
    // build.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) file = entry.path();
    ASSERT_FALSE(file.empty());
    // 132 bytes: the 32-byte header (magic, key, size, checksum) and 100 bytes of the data, with
    // the size field saying 1 GiB.
    std::filesystem::resize_file(file, 132);
    {
        // Opened for reading as well as writing because output mode alone would empty the file.
        // Offset 16 skips the magic and the key; they stay valid, so the size is what the loader
        // has to object to.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        const std::uint64_t claim = 1ull << 30;
        f.seekp(16);
        f.write(reinterpret_cast<const char*>(&claim), sizeof claim);
    }
    // Static because a lambda passed as a plain function pointer cannot capture locals. It keeps
    // its value when the test is repeated in one process, so it is set back to 0 each time.
    static std::size_t largest = 0;
    largest = 0;
    // Routes Detour's allocations through a function that notes the largest request. malloc and
    // free must be replaced as a pair, since memory from one hook is released by the other.
    dtAllocSetCustom(
        [](std::size_t size, dtAllocHint) -> void* {
            largest = std::max(largest, size);
            return std::malloc(size);
        },
        [](void* p) { std::free(p); });
    Log::clear_recent();
    const bool built = mesh().build(NavMeshSettings{});
    // The default functions return before the first ASSERT, which would leave the test early and
    // keep the hooks in place for later tests.
    dtAllocSetCustom(nullptr, nullptr);
    ASSERT_TRUE(built);
    EXPECT_TRUE(log_has_prefix("navmesh built in "));
    bool named = false;
    for (const auto& line : Log::recent())
        named = named || line.find("its header claims 1073741824 bytes of data, the file holds 100") !=
                             std::string::npos;
    EXPECT_TRUE(named) << "the warning names the lie";
    // The bound is 16 MiB: room enough for the real mesh of this small street, yet 64 times below
    // the claimed 1 GiB.
    EXPECT_LT(largest, std::size_t{1} << 24) << "the loader asked for the claimed size";
    std::string why;
    EXPECT_TRUE(NavMesh::check_file(file, NavMesh::content_key(*scene_, NavMeshSettings{}), why))
        << "the file is replaced by the new build: " << why;
    std::filesystem::remove_all(folder);
}

// Navmeshes built ahead with the content: a scene whose geometry has one loads it and builds
// nothing; once its streets change the file no longer fits (the checker's "stale") and the scene
// builds its own.
TEST_F(NavTest, ANavmeshBuiltAheadIsLoadedUntilTheGeometryChanges) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("mh_nav_baked_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    GameObject& ground = box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    GameObject& wall = box("Wall", Vec3(0, 1.5f, 0), Vec3(16, 3, 1));
    // The key is worked out from the scene's geometry and the settings, without a surface or a
    // built mesh. It names the file and is what check_file() compares.
    const std::uint64_t before = NavMesh::content_key(*scene_, NavMeshSettings{});
    // Built ahead: into the folder, as the content tool does.
    NavMesh::set_cache_folder(folder);
    ASSERT_TRUE(mesh().build(NavMeshSettings{}));
    // With the cache folder off again, the mesh loaded below can only come from the built-ahead
    // folder, and the last build writes nothing into it.
    NavMesh::set_cache_folder({});
    const std::filesystem::path baked = folder / NavMesh::file_name(before);
    std::string why;
    ASSERT_TRUE(NavMesh::check_file(baked, before, why)) << why;

    NavMesh::set_baked_folder(folder);
    Log::clear_recent();
    // Added only now, so that its build in the next frame is the first one to see the built-ahead
    // folder.
    ground.add_component<NavMeshSurface>();
    frames(1);
    EXPECT_TRUE(log_has_prefix("navmesh loaded from the built-ahead file in "));
    EXPECT_FALSE(log_has_prefix("navmesh built in "));
    NavMeshHit hit;
    EXPECT_TRUE(mesh().find_nearest(Vec3(5, 0, -5), hit, 1.0f)) << "the loaded mesh works";

    wall.transform().set_position(Vec3(0, 1.5f, 8));
    const std::uint64_t after = NavMesh::content_key(*scene_, NavMeshSettings{});
    EXPECT_NE(after, before);
    // Two different misses: no file exists under the new key's name, and the old file, checked
    // against the new key, exists but does not match.
    EXPECT_FALSE(NavMesh::check_file(folder / NavMesh::file_name(after), after, why));
    EXPECT_EQ(why, "it is missing");
    EXPECT_FALSE(NavMesh::check_file(baked, after, why));
    EXPECT_EQ(why, "it was built from other geometry or settings");
    Log::clear_recent();
    // The built-ahead folder is still set here, so building anew shows that the old file was not
    // used for the moved wall.
    ASSERT_TRUE(mesh().build(NavMeshSettings{}));
    EXPECT_TRUE(log_has_prefix("navmesh built in "));
    NavMesh::set_baked_folder({});
    std::filesystem::remove_all(folder);
}
