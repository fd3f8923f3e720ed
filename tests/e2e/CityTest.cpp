// The city scene: its start and spawn markers lie on the walkable streets inside the wall, the
// hero walks its streets and the overpass and cannot leave it, and the generator writes exactly
// the shipped files.
#include "tests/hero/HeroWorld.h"

#include "flow/GlobalScripts.h"
#include "platform/core/SceneLoader.h"

#include "platform/kits/FreeLookCam.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The inner face of the boundary wall, metres from the centre on x and z.
constexpr float k_wall = 152.0f;

// Each test starts from a freshly loaded city scene and drives it from outside: it sets
// VirtualInput, steps frames and then reads positions, the navmesh or ray hits. hero_ and rig_
// point into the scene without owning anything, so they may not be used after TearDown has reset
// the SceneManager.
class CityScene : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_hero_statics();
        // This has to come before the load, because the loader refuses a scene that names a
        // component type it does not know.
        register_nav_types();
        LoadReport report;
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the bodies use scene_,
        // hero_ and rig_ without testing them for null. TearDown still runs in that case.
        ASSERT_TRUE(SceneManager::set_content_root(std::string(MH_SOURCE_DIR) + "/assets", report))
            << report.text();
        engine_.add_system(std::make_unique<InputSystem>(false));
        ASSERT_TRUE(SceneManager::load_now("city", report)) << report.text();
        scene_ = SceneManager::active_scene();
        hero_ = scene_->find_with_tag("Player");
        ASSERT_NE(hero_, nullptr);
        GameObject* rig = scene_->find("FreeLookCameraRig");
        ASSERT_NE(rig, nullptr);
        rig_ = rig->get_component<FreeLookCam>();
        ASSERT_NE(rig_, nullptr);
        frames(5); // the navmesh is built before the first frame
    }
    void TearDown() override {
        // Axes and buttons stay as they were last set and are not part of the fixture. A test that
        // leaves early through an ASSERT could otherwise hand a held "Vertical" axis to the next
        // one.
        VirtualInput::reset();
        SceneManager::reset();
    }

    // The step is the same for each frame, so a count of frames is a span of game time: the walks
    // below reckon with 60 frames a second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.frame(k_frame);
    }
    // The result is a reference, so a wrong path cannot be told to the caller as null. It is
    // recorded as a failure and the hero's own transform stands in, which lets the test run on to
    // its other markers, but further failures for that path then speak of the hero's position.
    Transform& marker(const std::string& path) {
        GameObject* g = scene_->find("City/" + path);
        if (!g) {
            ADD_FAILURE() << "no marker City/" << path;
            return hero_->transform();
        }
        return g->transform();
    }
    /// Puts the hero (and its camera behind it) at `at`, facing `heading` degrees.
    void place_hero(Vec3 at, float heading) {
        // Hero and camera rig get the same place and heading together, so that neither has to
        // catch up with the other once the input starts.
        hero_->transform().set_position(at);
        hero_->transform().set_euler_angles(Vec3(0.0f, heading, 0.0f));
        rig_->transform().set_position(at);
        rig_->set_angles(heading, 0.0f);
        // Half a second lets the hero drop and settle. Its position afterwards need not be exactly
        // `at`, so callers that measure a distance must read the start position after this call.
        frames(30);
    }
    NavMesh& nav() { return scene_->extension<NavMesh>(); }

    Engine engine_;
    Scene* scene_ = nullptr;
    GameObject* hero_ = nullptr;
    FreeLookCam* rig_ = nullptr;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so a caller comparing two files must first rule out empty ones.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// The marker paths are gathered first and then put through the same checks. Seven levels give 21
// starts, and with at least four points in each ring the list holds 49 paths or more.
TEST_F(CityScene, EveryStartAndSpawnPointStandsOnTheStreetsItCanBeReachedFrom) {
    // Without a navmesh every lookup below would fail, so the test stops here with one clear
    // message.
    ASSERT_TRUE(nav().built());
    // The places every level's fight can reach: the hero's start of level 0 is the reference.
    const Vec3 origin = marker("Starts/Hero0").position();
    std::vector<std::string> paths;
    for (int level = 0; level < 7; ++level) {
        for (const char* who : {"Hero", "TankA", "TankB"})
            paths.push_back("Starts/" + std::string(who) + std::to_string(level));
        Transform& ring = marker("SpawnPoints/Ring" + std::to_string(level));
        EXPECT_GE(ring.child_count(), 4u) << "level " << level << " has a ring of spawn points";
        for (std::size_t k = 0; k < ring.child_count(); ++k)
            paths.push_back("SpawnPoints/Ring" + std::to_string(level) + "/" +
                            ring.child(k).game_object().name());
    }
    for (const std::string& path : paths) {
        const Vec3 p = marker(path).position();
        // The limit is 150 m, which keeps a marker two metres clear of the wall's inner face. The
        // axes are tested apart because the city is a square, not a circle.
        EXPECT_LT(std::fabs(p.x), k_wall - 2.0f) << path << " inside the wall";
        EXPECT_LT(std::fabs(p.z), k_wall - 2.0f) << path << " inside the wall";
        NavMeshHit hit;
        // The search reaches much farther than the checks after it allow, so that they can measure
        // the error. A marker half a metre inside a building's edge is still found, but the
        // nearest walkable point lies 0.5 m to the side, over the 0.3 m limit, and the message
        // says what is wrong.
        ASSERT_TRUE(nav().find_nearest(p, hit, 3.0f)) << path << " near the navmesh";
        EXPECT_LT(std::hypot(hit.position.x - p.x, hit.position.z - p.z), 0.3f)
            << path << " on open ground, not beside an obstacle";
        EXPECT_LT(std::fabs(hit.position.y - p.y), 0.35f) << path << " at the height of the ground under it";
        // A negative length stands for no path. Zero has to pass, since the reference start is
        // itself in the list.
        EXPECT_GE(nav().path_length(origin, hit.position), 0.0f) << path << " reachable on foot";
    }
}

TEST_F(CityScene, TrafficLanesKeepRightOnTheRoadAndPavementLoopsAreWalkable) {
    // Reports a bad point and returns from the lambda alone, so the loops below go on and name the
    // other bad points in the same run.
    auto on_navmesh = [&](Vec3 p, const std::string& what) {
        NavMeshHit hit;
        if (!nav().find_nearest(p, hit, 3.0f)) {
            ADD_FAILURE() << what << " is far from the navmesh";
            return;
        }
        EXPECT_LT(std::hypot(hit.position.x - p.x, hit.position.z - p.z), 0.3f) << what << " on open ground";
        EXPECT_LT(std::fabs(hit.position.y - p.y), 0.35f) << what << " at the height of the surface";
    };
    Transform& lanes = marker("Lanes");
    ASSERT_GT(lanes.child_count(), 0u);
    for (std::size_t s = 0; s < lanes.child_count(); ++s) {
        Transform& street = lanes.child(s);
        // A street's centre line: avenues run north-south through the first junction of their
        // column, streets east-west through the first junction of their row.
        const std::string& name = street.game_object().name();
        // The name carries both the direction and the grid index. "Avenue 3" gives index "3" and
        // the junction J_3_0; any other name ending in " 3" gives J_0_3. Renaming the streets in
        // the generator would break this lookup.
        const bool avenue = name.rfind("Avenue ", 0) == 0;
        const std::string index = name.substr(name.rfind(' ') + 1);
        const Vec3 centre =
            marker(avenue ? "Junctions/J_" + index + "_0" : "Junctions/J_0_" + index).position();
        ASSERT_GT(street.child_count(), 0u) << name;
        for (std::size_t l = 0; l < street.child_count(); ++l) {
            Transform& lane = street.child(l);
            const std::string lane_name = lane.game_object().name();
            // Two points are the least that give a direction of travel, so no lane gets past the
            // test without its side of the road being checked.
            ASSERT_GE(lane.child_count(), 2u) << lane_name;
            for (std::size_t k = 0; k < lane.child_count(); ++k) {
                const Vec3 p = lane.child(k).position();
                on_navmesh(p, lane_name + " point " + std::to_string(k));
                // The first point has no point before it and so no direction yet.
                if (k == 0) continue;
                const Vec3 d = p - lane.child(k - 1).position();
                // This is the direction of travel turned a quarter to the right, seen from above
                // with +z as north. Take an avenue centred on x = 28 and a lane at x = 31: going
                // north by 10 m, d is (0, 0, 10), right is (10, 0, 0), the offset is (3, 0, 0) and
                // the dot product is 30. Going south on the same side it is -30 and the check
                // fails.
                const Vec3 right(d.z, 0.0f, -d.x);
                // Only the offset across the street counts; how far along the street the point
                // lies must not sway the sign.
                const Vec3 from_centre = avenue ? Vec3(p.x - centre.x, 0, 0) : Vec3(0, 0, p.z - centre.z);
                // Zero fails too, which catches a lane laid on the centre line and a point
                // repeated at the same spot.
                EXPECT_GT(glm::dot(right, from_centre), 0.0f)
                    << lane_name << " point " << k << " drives on the right";
            }
        }
    }
    Transform& sidewalks = marker("Sidewalks");
    // The street grid has six lines in each direction, which leaves 5 by 5 blocks between them.
    ASSERT_EQ(sidewalks.child_count(), 25u) << "a loop round every block";
    for (std::size_t b = 0; b < sidewalks.child_count(); ++b) {
        Transform& loop = sidewalks.child(b);
        for (std::size_t k = 0; k < loop.child_count(); ++k)
            on_navmesh(loop.child(k).position(), loop.game_object().name() + " point " + std::to_string(k));
    }
}

// The distances are straight lines in space, not walking distances. That the places are joined on
// foot is left to the reachability test above.
TEST_F(CityScene, EachLevelStartsInADifferentPlaceWithItsTanksAtADistance) {
    for (int a = 0; a < 7; ++a) {
        const Vec3 hero = marker("Starts/Hero" + std::to_string(a)).position();
        // Starting at a + 1 compares each pair of levels once, 21 pairs in all, and never a level
        // with itself.
        for (int b = a + 1; b < 7; ++b) {
            const Vec3 other = marker("Starts/Hero" + std::to_string(b)).position();
            EXPECT_GT(glm::distance(hero, other), 40.0f) << "levels " << a << " and " << b;
        }
        for (const char* tank : {"TankA", "TankB"}) {
            const float d =
                glm::distance(hero, marker(std::string("Starts/") + tank + std::to_string(a)).position());
            EXPECT_GT(d, 25.0f) << tank << a << " not on top of the hero";
            EXPECT_LT(d, 90.0f) << tank << a << " close enough to find";
        }
        // Helicopters patrol above the rooftops of the streets they follow, higher as levels rise.
        const Transform& patrol = marker("HeliPatrol/Level" + std::to_string(a));
        // This is fatal because child(0) is read further down, for this level and again as the
        // lower neighbour of the next one.
        ASSERT_EQ(patrol.child_count(), 4u);
        for (std::size_t k = 0; k < patrol.child_count(); ++k) {
            RaycastHit below;
            // The ray goes straight down and the first surface it meets decides. The overpass
            // deck, 7 m up, stays under the limit of 7.5 m, while a roof higher than that fails.
            // Meeting nothing within 100 m ends the test, as `below` would then hold no point to
            // judge.
            ASSERT_TRUE(Physics::raycast(patrol.child(k).position(), -math::k_up, below, 100.0f));
            EXPECT_LT(below.point.y, 7.5f) << "HeliPatrol/Level" << a << "/P" << k
                                           << " flies over a street (or the overpass), not inside a building";
        }
        // Level 0 has no lower level to compare with. The first patrol point stands for the height
        // of its whole patrol here.
        if (a > 0) {
            EXPECT_GT(patrol.child(0).position().y,
                      marker("HeliPatrol/Level" + std::to_string(a - 1)).child(0).position().y);
        }
    }
}

// The walks share one scene and one hero, and place_hero carries it from walk to walk. "up the
// overpass" must stay last in the table, because the checks after the loop read where the hero was
// left.
TEST_F(CityScene, TheHeroWalksTheStreetsAndClimbsTheOverpassOnTheGround) {
    struct Walk {
        const char* name;
        Vec3 from;
        float heading;
        float seconds;
    };
    // Along the avenues and streets of four districts, over kerbs and junctions, and up the
    // overpass ramp from the junction north of the highway to the deck above it.
    const Walk walks[] = {
        {"downtown avenue northwards", Vec3(-28.0f, 0.05f, -20.0f), 0.0f, 6.0f},
        {"residential street westwards", Vec3(-40.0f, 0.05f, 28.0f), -90.0f, 6.0f},
        {"across the park block", Vec3(100.0f, 0.25f, 0.0f), 90.0f, 4.0f},
        {"along the highway eastwards", Vec3(-120.0f, 0.05f, -78.0f), 90.0f, 8.0f},
        {"up the overpass", Vec3(84.0f, 0.05f, -26.0f), 180.0f, 12.0f},
    };
    for (const Walk& w : walks) {
        place_hero(w.from, w.heading);
        const Vec3 start = hero_->transform().position();
        // The axis stays pushed until it is set back to 0 below. If it were not, the hero would
        // already be walking while the next place_hero lets it settle.
        VirtualInput::set_axis("Vertical", 1.0f);
        // Starts far above any real height so that the first frame replaces it. The lowest point
        // is kept frame by frame, because a hero that dips through the street and pops back up
        // would look fine at the end.
        float lowest = 1e9f;
        const int n = static_cast<int>(w.seconds * 60.0f);
        for (int i = 0; i < n; ++i) {
            frames(1);
            lowest = std::min(lowest, hero_->transform().position().y);
        }
        VirtualInput::set_axis("Vertical", 0.0f);
        const Vec3 end = hero_->transform().position();
        // Height is left out of the distance, so falling or climbing on the spot does not count as
        // walking.
        EXPECT_GT(glm::distance(Vec3(start.x, 0, start.z), Vec3(end.x, 0, end.z)), 12.0f)
            << w.name << ": it got going";
        EXPECT_GT(lowest, -0.1f) << w.name << ": never below the street";
    }
    // The last walk ends on the deck over the highway (7 m up), not under it.
    const Vec3 end = hero_->transform().position();
    // Both checks are needed. A hero who walked south along the ground under the deck would also
    // pass z = -60, and only the height tells the two apart.
    EXPECT_LT(end.z, -60.0f) << "walked onto the overpass";
    EXPECT_GT(end.y, 5.0f) << "on the overpass, above the highway";
}

TEST_F(CityScene, TheHeroCannotLeaveTheCityThroughItsWall) {
    struct Push {
        const char* side;
        Vec3 from;
        float heading;
    };
    const Push pushes[] = {
        {"north", Vec3(0.0f, 0.05f, 140.0f), 0.0f},     {"south", Vec3(-56.0f, 0.05f, -140.0f), 180.0f},
        {"east", Vec3(140.0f, 0.05f, 56.0f), 90.0f},    {"west", Vec3(-140.0f, 0.05f, -56.0f), -90.0f},
        {"corner", Vec3(140.0f, 0.05f, 140.0f), 45.0f},
    };
    for (const Push& p : pushes) {
        place_hero(p.from, p.heading);
        VirtualInput::set_axis("Vertical", 1.0f);
        VirtualInput::set_button("Sprint", true);
        float farthest = 0.0f;
        for (int i = 0; i < 8 * 60; ++i) {
            // A jump falls on frames 0, 45, 90 and so on up to 450, eleven in the eight seconds,
            // so the wall is also tried from the air and at a sprint.
            if (i % 45 == 0) tap_button("Jump");
            frames(1);
            const Vec3 at = hero_->transform().position();
            // The larger of the two axes is the distance that matters for a square wall. It is
            // kept for every frame, so a short trip through the wall counts even if the hero is
            // back inside at the end.
            farthest = std::max({farthest, std::fabs(at.x), std::fabs(at.z)});
        }
        VirtualInput::set_button("Sprint", false);
        VirtualInput::set_axis("Vertical", 0.0f);
        // The hero's solid fists, swinging into a corner, can press the capsule part way into the
        // wall; it must never get a metre deep.
        EXPECT_LT(farthest, k_wall + 1.0f) << p.side << ": stopped at the wall";
        // Without this lower bound a hero who never moved would pass. Those walking straight at a
        // side start at 140 m and must get beyond 149 m.
        EXPECT_GT(farthest, k_wall - 3.0f) << p.side << ": reached the wall";
        EXPECT_GT(hero_->transform().position().y, -0.1f) << p.side;
    }
}

TEST_F(CityScene, AHeroFlungAtTheWallAtSpeedStaysInsideTheCity) {
    // A brawl can fling the hero at well over 100 m/s (three metres a physics step); the wall is
    // thick enough that the hero stops in it and is pushed back in, never through to the void.
    struct Fling {
        const char* side;
        Vec3 from;
        Vec3 velocity;
    };
    const Fling flings[] = {
        {"north", Vec3(-66.0f, 2.0f, 146.0f), Vec3(0.0f, 0.0f, 180.0f)},
        {"east", Vec3(146.0f, 2.0f, -110.0f), Vec3(180.0f, 0.0f, 20.0f)},
        {"south-west corner", Vec3(-146.0f, 2.0f, -146.0f), Vec3(-130.0f, 0.0f, -130.0f)},
    };
    Rigidbody* body = hero_->get_component<Rigidbody>();
    ASSERT_NE(body, nullptr);
    for (const Fling& f : flings) {
        place_hero(f.from, 0.0f);
        // place_hero has let the hero fall and settle for half a second, so it is lifted back to
        // the exact launch point before it gets its speed. From z = 146 the wall's face is 6 m
        // away, about two steps at 180 m/s.
        hero_->transform().set_position(f.from);
        body->set_velocity(f.velocity);
        float farthest = 0.0f;
        for (int i = 0; i < 90; ++i) {
            frames(1);
            const Vec3 at = hero_->transform().position();
            farthest = std::max({farthest, std::fabs(at.x), std::fabs(at.z)});
        }
        const Vec3 end = hero_->transform().position();
        // The two limits differ on purpose. During the flight the hero may sink up to 8 m past the
        // inner face, but after the 90 frames, a second and a half, it must be pushed out again to
        // within half a metre of it.
        EXPECT_LT(farthest, k_wall + 8.0f) << f.side << ": stopped inside the wall";
        EXPECT_LT(std::max(std::fabs(end.x), std::fabs(end.z)), k_wall + 0.5f)
            << f.side << ": back in the city";
        EXPECT_GT(end.y, -0.5f) << f.side << ": on the ground";
    }
}

// The city drops into a level scene: a level setup whose start arrays name the city instance's
// markers places the hero and both tanks at that level's starts.
TEST(CityInALevel, TheLevelSetupPlacesTheHeroAndTanksAtTheCityStartsOfEachLevel) {
    // This test does not use the CityScene fixture, since it builds its own scene file, so it has
    // to do the same preparation itself and reset the SceneManager after each level.
    reset_hero_statics();
    register_nav_types();
    LoadReport report;
    ASSERT_TRUE(SceneManager::set_content_root(std::string(MH_SOURCE_DIR) + "/assets", report))
        << report.text();
    // Builds the list of start references for one role, in level order, since the level index
    // picks the entry. Here "city" is the id of the object in the scene file; the lookups through
    // find() further down use its name, "City".
    auto refs = [](const char* who) {
        nlohmann::json list = nlohmann::json::array();
        for (int level = 0; level < 7; ++level)
            list.push_back({{"ref", "city/Starts/" + std::string(who) + std::to_string(level)}});
        return list;
    };
    // The hero and tanks are bare objects, as only their transforms are compared. In this JSON
    // library a brace list becomes an object when each element is a pair that begins with a
    // string, and an array otherwise, so the extra braces around the single component are what
    // make "components" a list.
    const nlohmann::json scene = {{"objects",
                                   {{{"name", "City"}, {"id", "city"}, {"template", "City"}},
                                    {{"name", "Hero"}, {"id", "hero"}},
                                    {{"name", "Tank"}, {"id", "tank"}},
                                    {{"name", "Tank1"}, {"id", "tank1"}},
                                    {{"name", "GameController"},
                                     {"components",
                                      {{{"type", "Game_Manager"},
                                        {"player", {{"ref", "hero"}}},
                                        {"tank", {{"ref", "tank"}}},
                                        {"tank1", {{"ref", "tank1"}}},
                                        {"player_startposition", refs("Hero")},
                                        {"tank_startposition", refs("TankA")},
                                        {"tank1_startposition", refs("TankB")}}}}}}}};
    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("mh_city_level_" + std::to_string(getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(file) << scene.dump();
    for (int level = 0; level < 7; ++level) {
        // Must be set before the scene begins, because the level setup chooses the start positions
        // by this index.
        GlobalScripts::CurrLevelIndex = level;
        SceneLoader loader(file, "city level", -1);
        loader.run();
        std::unique_ptr<Scene> loaded = loader.take_scene();
        ASSERT_NE(loaded, nullptr) << loader.report().text();
        Engine engine;
        // Ownership of the scene passes to the SceneManager here. `s` and the transforms found
        // through it are valid until the reset at the end of this round.
        Scene& s = SceneManager::start_scene(std::move(loaded));
        s.begin();
        engine.frame(k_frame);
        struct Placed {
            const char* object;
            const char* start;
        };
        for (Placed p : {Placed{"Hero", "Hero"}, Placed{"Tank", "TankA"}, Placed{"Tank1", "TankB"}}) {
            const Transform* start =
                &s.find("City/Starts/" + std::string(p.start) + std::to_string(level))->transform();
            const Transform& placed = s.find(p.object)->transform();
            EXPECT_LT(glm::distance(placed.position(), start->position()), 0.01f)
                << p.object << " level " << level;
            // Comparing x and z of the forward vectors checks the heading; a position alone would
            // let a tank facing the wrong way pass.
            EXPECT_NEAR(placed.forward().x, start->forward().x, 1e-4f) << p.object << " level " << level;
            EXPECT_NEAR(placed.forward().z, start->forward().z, 1e-4f) << p.object << " level " << level;
        }
        SceneManager::reset();
    }
    // The index outlives this test, so it does not stay at 6, the last level tried.
    GlobalScripts::CurrLevelIndex = 1;
    std::filesystem::remove(file);
}

// The generator runs twice into separate folders. If the two runs differ, its output is not
// repeatable; if they agree but differ from the assets, the shipped file is out of date or was
// edited by hand.
TEST(CityGenerator, WritesTheShippedFilesByteForByte) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("mh_city_gen_" + std::to_string(getpid()));
    std::filesystem::remove_all(out);
    const std::string tool = std::string(MH_SOURCE_DIR) + "/tools/content/make_city.py";
    for (const char* run : {"a", "b"}) {
        // The single quotes keep paths with spaces in one piece. Only the normal output is thrown
        // away, so a Python error still shows in the test log.
        const std::string cmd = "python3 '" + tool + "' --out '" + (out / run).string() + "' > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    for (const char* file : {"templates/City.json", "scenes/city.json"}) {
        const std::string a = read_file(out / "a" / file);
        // Two files that could not be read would compare as equal, so an empty one is ruled out
        // first.
        ASSERT_FALSE(a.empty()) << file;
        EXPECT_EQ(a, read_file(out / "b" / file)) << file << ": two runs write the same bytes";
        EXPECT_EQ(a, read_file(std::filesystem::path(MH_SOURCE_DIR) / "assets" / file))
            << file << ": the shipped file is the generator's output (run tools/content/make_city.py)";
    }
    std::filesystem::remove_all(out);
}
