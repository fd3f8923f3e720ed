// The scene checker's explosive-prop rules: a prop needs a collider to be set off, and a death
// effect that blasts (a MyExplosion with a radius) and is worth its points (a WantedCaller its own
// blast reaches); each break is reported with its file and object, with exit code 2.
#include "tests/support/RunGame.h"
#include "tests/support/ShippedContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

TEST(ExplosivesSceneCheck, EachBreakOfAnExplosivePropIsReported) {
    struct Case {
        const char* name;
        const char* object; // added to "Gameplay 1"
        std::string expected;
    };
    const Case cases[] = {
        {"no hit points",
         R"({"name": "Drum", "components": [{"type": "BoxCollider"}, {"type": "ExplosiveProp"}]})",
         "Drum: the explosive prop has no DamageManager"},
        {"no death effect",
         R"({"name": "Drum", "components": [{"type": "BoxCollider"}, {"type": "DamageManager"},
              {"type": "ExplosiveProp"}]})",
         "Drum: DamageManager.Effect: is not set: the explosive prop has no blast"},
        {"a death effect that does not blast",
         R"({"name": "Drum", "components": [{"type": "BoxCollider"},
              {"type": "DamageManager", "Effect": {"template": "Bench"}}, {"type": "ExplosiveProp"}]})",
         "Drum: DamageManager.Effect: (Bench) has no MyExplosion with a radius above 0"},
        {"a blast worth nothing",
         R"({"name": "Drum", "components": [{"type": "BoxCollider"},
              {"type": "DamageManager", "Effect": {"template": "RocketBlast"}}, {"type": "ExplosiveProp"}]})",
         "Drum: DamageManager.Effect: (RocketBlast) has no WantedCaller its own blast reaches"},
        {"nothing to set it off",
         R"({"name": "Drum", "components": [{"type": "DamageManager", "Effect": {"template": "BarrelBlast"}},
              {"type": "ExplosiveProp"}]})",
         "Drum: the explosive prop has no collider: nothing sets it off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const fs::path content = shipped_content_with(
            scratch.path(), [&](json& s) { s["objects"].push_back(json::parse(c.object)); });
        const GameRun run = run_game({"--check", "--assets", content.string()});
        EXPECT_EQ(run.exit_code, 2) << run.output;
        const std::string file = (content / "scenes" / "Gameplay 1.json").string();
        EXPECT_NE(run.output.find(file + ": " + c.expected), std::string::npos) << run.output;
    }
}
