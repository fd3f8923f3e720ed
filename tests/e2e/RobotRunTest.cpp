// End to end: in the shipped gameplay scene a robot car is called in, drives up to the hero,
// unfolds into a robot that fires at it, dies in robot form (a loose body on the dead layer, then
// gone) and a second one dies in car form.
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
/// The dumped object at `path` and its component of `type`'s fields.
nlohmann::json fields(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    for (const nlohmann::json& o : dump["objects"]) {
        if (o["path"] != path) continue;
        for (const nlohmann::json& c : o["components"])
            if (c["type"] == type) return c.contains("fields") ? c["fields"] : c;
    }
    ADD_FAILURE() << "no " << type << " on " << path;
    return nlohmann::json::object();
}

const std::string k_robot = "RobotCar(Clone)";
const std::string k_hand = k_robot + "/Humanoid/Hips/Torso/RightUpperArm/RightLowerArm/RightHand";
} // namespace

TEST(RobotRun, ARobotArrivesTransformsFiresAtTheHeroAndDiesInEitherForm) {
    TempDir scratch;
    // The script dumps the scene into this run's own folder.
    std::string script = read_bytes(fs::path(MH_SOURCE_DIR) / "tests/e2e/scripts/robot_arrives_and_dies.txt");
    for (std::size_t at; (at = script.find("${DUMP_DIR}")) != std::string::npos;)
        script.replace(at, 11, scratch.path().string());
    const fs::path script_file = scratch.path() / "robot.txt";
    std::ofstream(script_file) << script;

    const GameRun run = run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                                  (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "Gameplay 1",
                                  "--level", "0", "--frames", "4000", "--script", script_file.string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("warning: Animator on '" + k_robot), std::string::npos) << run.output;

    const nlohmann::json firing = nlohmann::json::parse(read_bytes(scratch.path() / "firing.json"));
    const int rounds = fields(firing, k_hand + "/Rifle", "Launcher")["Ammo"].get<int>() +
                       fields(firing, k_hand + "/Blaster", "Launcher")["Ammo"].get<int>();
    EXPECT_LT(rounds, 1000) << "the robot's gun fired (each started with 500 rounds)";
    EXPECT_LT(fields(firing, "Hero", "DamageManager")["hp"].get<int>(), 600) << "and the hero was hit";

    const nlohmann::json loose = nlohmann::json::parse(read_bytes(scratch.path() / "loose.json"));
    for (const nlohmann::json& o : loose["objects"])
        if (o["path"] == k_robot) {
            EXPECT_EQ(o["layer"], 13) << "the dead layer";
        }
    const nlohmann::json body = fields(loose, k_robot, "Rigidbody");
    EXPECT_FLOAT_EQ(body["mass"].get<float>(), 1.0f);
    EXPECT_TRUE(body["use_gravity"].get<bool>());

    // The second robot is the first one back from the pool, not a new clone, and made new.
    const nlohmann::json again = nlohmann::json::parse(read_bytes(scratch.path() / "again.json"));
    int robots = 0;
    for (const nlohmann::json& o : again["objects"])
        if (o["path"] == k_robot) {
            ++robots;
            EXPECT_TRUE(o["active"].get<bool>());
            EXPECT_EQ(o["layer"], 12) << "the enemies' layer again";
        }
    EXPECT_EQ(robots, 1);
    EXPECT_TRUE(fields(again, k_robot, "Rigidbody")["is_kinematic"].get<bool>());
    EXPECT_FALSE(fields(again, k_robot, "RobotAI")["dead"].get<bool>());
    EXPECT_EQ(fields(again, k_robot, "DamageManager")["hp"], 150);
}
