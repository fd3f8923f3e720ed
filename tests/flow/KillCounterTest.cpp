// The HUD's count of destroyed enemies follows the level's count against its goal.
#include "flow/KillCounter.h"
#include "flow/GamePlay.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Label.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

// Drives one counter through a run of count and goal pairs held in GamePlay's statics, running a
// frame after each change before reading the label.
TEST(KillCounter, ShowsTheLevelsCountAgainstItsGoalAsItChanges) {
    TestWorld w;
    Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("count"));
    scene.begin();
    Label& text = scene.create_object("KillCount").add_component<Label>();
    // Stale text gives the first check its force: a label that began empty would pass even if the
    // counter never wrote to it.
    text.text = "left from the scene";
    GamePlay::EnemyCount = 0;
    GamePlay::TotalEnemies = 0;
    scene.create_object("Hud").add_component<KillCounter>().text = Ref<Label>(text);
    w.frame();
    EXPECT_EQ(text.text, "") << "no goal, no count";
    const struct {
        int count, goal;
        const char* shown;
    } cases[] = {{0, 30, "DESTROYED 0 / 30"},   {1, 30, "DESTROYED 1 / 30"}, {29, 30, "DESTROYED 29 / 30"},
                 {31, 30, "DESTROYED 31 / 30"}, {0, 4, "DESTROYED 0 / 4"},   {5, 0, ""}};
    // Order matters, as the label carries over: 31 of 30 shows the count isn't capped, and the
    // final goal of 0 must clear "DESTROYED 0 / 4".
    for (const auto& c : cases) {
        GamePlay::EnemyCount = c.count;
        GamePlay::TotalEnemies = c.goal;
        w.frame();
        EXPECT_EQ(text.text, c.shown) << c.count << " of " << c.goal;
    }
    // Statics outlive the test's world, so the last count of 5 would otherwise remain for later
    // tests in this process.
    GamePlay::reset_statics();
}
