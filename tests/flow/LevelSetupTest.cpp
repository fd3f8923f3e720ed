// Placement of the hero and the two tanks at the level's start points.
#include "FlowWorld.h"

#include "flow/Game_Manager.h"

// Builds a world for a level index, runs its first frames, and checks what start-up left in the
// scene. The index picks the start points and the mission text, and the enemy count is compared
// with a goal to decide the win. That count belongs to no object, so tests write it directly,
// after the world is built and before the frames that should react to it.
TEST(LevelSetup, PlacesHeroAndTanksForLevelsZeroToSix) {
    for (int level = -1; level <= 9; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        FlowWorld w(level);
        w.frames(1);
        const Transform& hero = w.object("Hero").transform();
        if (level >= 0 && level <= 6) {
            // Start points lie 10 units apart along x, and the same number is the hero's heading
            // in degrees: level 3 stands at x = 30, turned by 30, with the tanks at z = 5 and z =
            // 9.
            const float x = 10.0f * static_cast<float>(level);
            EXPECT_NEAR(glm::distance(hero.position(), Vec3(x, 0, 0)), 0.0f, 1e-4f);
            EXPECT_NEAR(hero.euler_angles().y, x, 1e-3f);
            EXPECT_NEAR(glm::distance(w.object("Tank").transform().position(), Vec3(x, 0, 5)), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::distance(w.object("Tank1").transform().position(), Vec3(x, 0, 9)), 0.0f, 1e-4f);
        } else {
            EXPECT_EQ(hero.position(), Vec3(0, 0, -50)) << "left as the scene has it";
            EXPECT_EQ(w.object("Tank").transform().position(), Vec3(0, 0, -60));
        }
    }
}

TEST(LevelSetup, FreshProcessPlaysLevelOne) {
    FlowWorld w; // CurrLevelIndex as a fresh process has it
    w.frames(1);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 1);
    EXPECT_NEAR(glm::distance(w.object("Hero").transform().position(), Vec3(10, 0, 0)), 0.0f, 1e-4f);
}

TEST(LevelSetup, ShortListEndsPlacementAtThatStep) {
    FlowWorld w(3);
    Game_Manager* setup = w.scene().find_object_of_type<Game_Manager>();
    ASSERT_NE(setup, nullptr);
    // Placement runs in the first frame, so the list is cut before it. Two entries leave indexes 0
    // and 1, which level 3 runs past.
    setup->tank_startposition.resize(2); // too short for level 3
    w.frames(1);
    EXPECT_NEAR(glm::distance(w.object("Hero").transform().position(), Vec3(30, 0, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(w.object("Tank").transform().position(), Vec3(0, 0, -60));
    EXPECT_EQ(w.object("Tank1").transform().position(), Vec3(0, 0, -70)) << "nothing after the failed step";
}

TEST(LevelSetup, MissionStatementPerLevel) {
    const std::string helicopters = "Be the Monster Hero and Destroy All Helicopters";
    const std::string tanks = "Be the Monster Hero and Destroy all Tanks & Helicopters";
    const std::string find = "Find and Kill all the Enemies";
    // Indexed by level, so the ten entries cover 0 to 9; the range check in the loop keeps -1 and
    // 10 from reading outside the array.
    const std::string want[] = {helicopters, tanks, tanks, tanks, tanks, tanks, tanks, tanks, find, find};
    for (int level = -1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        FlowWorld w(level);
        GamePlay::EnemyCount = 3;
        w.frames(1);
        EXPECT_EQ(GamePlay::EnemyCount, 0) << "a new run counts from 0";
        const std::string& text = w.object("Mission").get_component<Label>()->text;
        EXPECT_EQ(text, level >= 0 && level <= 9 ? want[level] : "scene text");
    }
}

TEST(LevelSetup, WinCheckIsMetAtOrPastTheGoalAndRunsWhileFrozen) {
    FlowWorld w(0);
    w.frames_until([&] { return w.active("PlayButton"); });
    ASSERT_FLOAT_EQ(Time::time_scale(), 0.0f);
    GamePlay::EnemyCount = 3;
    w.frames(2);
    EXPECT_FALSE(GameManager::instance->is_invoking("OnSuccess")) << "one short of the goal of 4";
    GamePlay::EnemyCount = 5; // past the goal: two fell in one frame
    w.frames(1);
    EXPECT_TRUE(GameManager::instance->is_invoking("OnSuccess")) << "checked behind the start gate too";
}

TEST(LevelSetup, LevelSevenKeepsTheGoalOfLevelSix) {
    FlowWorld w(7, 0.0f, 30);
    w.start_play();
    GamePlay::EnemyCount = 29;
    // One short of the goal, 300 frames is longer than the 241 that suffice once it is met, so the
    // panel's absence is not just its delay.
    w.frames(300);
    EXPECT_FALSE(w.active("SuccessPanel"));
    GamePlay::EnemyCount = 30;
    w.frames(241);
    EXPECT_TRUE(w.active("SuccessPanel"));
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 8);
}
