// The scene checker's robot contract: each break in the gameplay scene is reported with its file,
// object and field, with exit code 2.
#include "tests/support/RunGame.h"
#include "tests/support/ShippedContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

// Each case breaks one part of the scene, runs the game executable with --check on the result and
// looks for the expected lines in its output.
TEST(RobotSceneCheck, EachBreakOfTheRobotContractIsReported) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        // Matched as substrings, so an entry may stop before the end of the reported line.
        std::vector<std::string> expected; // each after "<file>: "
    };
    // The explicit json& return matters: with a plain auto return the cases would edit a copy and
    // the scene would stay intact.
    const auto spawner = [](json& s) -> json& {
        return component(root_object(s, "RobotSpawner"), "TransformableAISpawner");
    };
    // The ring case sets MaxDist equal to MinDist, the boundary value, since the rule asks for
    // strictly greater.
    const Case cases[] = {
        {"a bare robot",
         [](json& s) {
             // The mask must hold the layer's number, not its bit: "Dead" is layer 13, so the list
             // loads as 1 << 13 = 8192.
             s["objects"].push_back(json::parse(
                 R"({"name": "BareRobot", "components": [{"type": "RobotAI", "TargetDistance": 20, "none": ["Dead"]}]})"));
         },
         {"BareRobot: RobotAI.CarDeadEffect: is not set: a robot dying in car form would be removed without "
          "an effect",
          "BareRobot: RobotAI.none: is 8192: its number is the dead body's layer",
          "BareRobot: RobotAI.HumanoidAI: is not set"}},
        {"a fighter with fewer grips than weapons, and a weapon that is no gun",
         [](json& s) {
             // One weapon and no LeftIks gives the 0 against 1 mismatch. The weapon refers to the
             // hero, so that complaint is reported under Hero, not Fighter.
             s["objects"].push_back(json::parse(
                 R"({"name": "Fighter", "components": [{"type": "HumanoidAI", "WeaponLists": [{"ref": "hero"}],
                     "GunsLists": [{"ref": "hero"}]}]})"));
         },
         {"Fighter: HumanoidAI.LeftIks: has 0 entries, WeaponLists 1: one per weapon",
          "Hero: (HumanoidAI.WeaponLists[0]) has no Launcher", "Fighter: HumanoidAI.RoboParent: is not set"}},
        {"an empty ring",
         [&](json& s) { spawner(s)["MaxDist"] = spawner(s)["MinDist"]; },
         {"RobotSpawner: TransformableAISpawner.MaxDist: must be greater than MinDist"}},
        {"a template that is no robot",
         [&](json& s) {
             spawner(s)["RobotAITemplate"] = json{{"template", "TankDeath"}};
         },
         {"RobotSpawner: TransformableAISpawner.RobotAITemplate: template \"TankDeath\" has no RobotAI on "
          "its root"}},
        {"an unset spawn point",
         [&](json& s) { spawner(s)["SpawnPoints"][3] = nullptr; },
         {"RobotSpawner: TransformableAISpawner.SpawnPoints[3]: is not set"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps one case's break out of the next.
        TempDir scratch;
        const fs::path content = shipped_content_with(scratch.path(), c.edit);
        const GameRun run = run_game({"--check", "--assets", content.string()});
        EXPECT_EQ(run.exit_code, 2) << run.output;
        const std::string file = (content / "scenes" / "Gameplay 1.json").string();
        // Order and additional problems are not checked, only that each expected one appears.
        for (const std::string& expected : c.expected)
            EXPECT_NE(run.output.find(file + ": " + expected), std::string::npos) << expected << "\n"
                                                                                  << run.output;
    }
}
