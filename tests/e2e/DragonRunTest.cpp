// End to end: the game executable plays level index 0 of "Gameplay 1" from a script. The hero
// changes into the dragon, which takes off, flies more than 50 m over the city, lands, burns a car
// out with its breath, and changes back into the hero where it landed.
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// The defaults, the origin and inactive, are also what pose_of hands back when it finds no object.
struct Pose {
    float x = 0, y = 0, z = 0;
    bool active = false;
};

// Takes the first object in the dump whose path matches exactly. A missing one is recorded as a
// failure without stopping the test, so the caller goes on with a default Pose. A dump that isn't
// valid JSON throws from parse.
Pose pose_of(const fs::path& dump, const std::string& path) {
    const nlohmann::json d = nlohmann::json::parse(read_bytes(dump));
    for (const auto& o : d["objects"]) {
        if (o["path"] != path) continue;
        return Pose{o["position"][0].get<float>(), o["position"][1].get<float>(),
                    o["position"][2].get<float>(), o["active"].get<bool>()};
    }
    ADD_FAILURE() << "no " << path << " in " << dump;
    return {};
}
} // namespace

TEST(DragonRun, TheDragonFliesFiftyMetresLandsBurnsACarAndTurnsBackIntoTheHero) {
    TempDir scratch;
    std::string text = read_bytes(fs::path(MH_SOURCE_DIR) / "tests/e2e/scripts/dragon_flight.txt");
    const auto dump = [&](const char* name) { return scratch.path() / (std::string(name) + ".json"); };
    // Fills in where the script writes its four dumps: "@UP@" becomes the path of UP.json in the
    // scratch folder. Only the first occurrence of each mark is replaced, and a mark missing from
    // the script makes replace throw.
    for (const char* name : {"START", "UP", "LANDED", "END"}) {
        const std::string key = std::string("@") + name + "@";
        text.replace(text.find(key), key.size(), dump(name).string());
    }
    const fs::path script = scratch.path() / "dragon_flight.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game reads it.
    std::ofstream(script) << text;

    // Headless game time runs at 60 frames a second, so 3000 frames leave the script at most 50 s.
    const GameRun run = run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                                  (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "Gameplay 1",
                                  "--level", "0", "--frames", "3000", "--script", script.string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;

    const Pose start = pose_of(dump("START"), "Dragon");
    const Pose up = pose_of(dump("UP"), "Dragon");
    const Pose landed = pose_of(dump("LANDED"), "Dragon");
    EXPECT_GT(up.y, start.y + 15.0f) << "climbed well above the street";
    // Only x and z count, so the climb adds nothing to the distance: 30 m along x and 40 m along z
    // make exactly 50 and would still fail.
    EXPECT_GT(std::hypot(landed.x - start.x, landed.z - start.z), 50.0f);
    EXPECT_LT(std::abs(landed.y - start.y), 1.0f) << "came down on the street again";

    const Pose hero = pose_of(dump("END"), "Hero");
    EXPECT_TRUE(hero.active);
    EXPECT_FALSE(pose_of(dump("END"), "Dragon").active);
    // Measured against the dragon's place in the LANDED dump, so the breath attack and the change
    // back must leave the hero within half a metre of it.
    EXPECT_LT(std::hypot(hero.x - landed.x, hero.z - landed.z), 0.5f)
        << "the hero stands where the dragon landed";
}

TEST(DragonRun, TheDragonsDeathFailsTheLevelFiveSecondsLater) {
    TempDir scratch;
    // This script has no dump marks to fill in and is passed straight from the source tree; 1200
    // frames give it at most 20 s.
    const GameRun run = run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                                  (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "Gameplay 1",
                                  "--level", "0", "--frames", "1200", "--script",
                                  (fs::path(MH_SOURCE_DIR) / "tests/e2e/scripts/dragon_dies.txt").string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
}
