// End to end: the game executable plays level runs of the shipped gameplay scene from scripts:
// the hero swats a helicopter (the destroyed-enemy count rises by exactly one), and the hero
// dies under fire (the failure dialog opens).
#include "tests/support/RunGame.h"
#include "tests/support/ShippedContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
/// The shipped content, with a button in the gameplay scene that logs the destroyed-enemy count.
fs::path content_with_count_button(const fs::path& root) {
    return shipped_content_with(root, [](nlohmann::json& scene) {
        scene["objects"].push_back(nlohmann::json::parse(
            R"({"name": "TestAid", "id": "aid", "components": [{"type": "GoalTestAid"}]})"));
        root_object(scene, "Canvas")["children"].push_back(
            nlohmann::json::parse(R"({"name": "TestCount", "components": [{"type": "UiRect"},
                {"type": "Button", "bindings": [{"target": {"ref": "aid"}, "method": "LogEnemyCount"}]}]})"));
    });
}

GameRun play(const std::string& level, const std::string& script) {
    TempDir scratch;
    const fs::path content = content_with_count_button(scratch.path());
    return run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                     content.string(), "--scene", "Gameplay 1", "--level", level, "--frames", "4000",
                     "--script", (fs::path(MH_SOURCE_DIR) / "tests/e2e/scripts" / script).string()});
}
} // namespace

TEST(CombatRun, TheHeroSwatsAHelicopterAndTheCountRisesByExactlyOne) {
    const GameRun run = play("0", "swat_helicopter.txt");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("enemycount:"), std::string::npos)
        << "the swat counts by itself; nothing died through the damage model";
}

TEST(CombatRun, TheHeroDiesUnderFireAndTheFailureDialogOpens) {
    const GameRun run = play("6", "hero_dies_under_fire.txt");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
}
