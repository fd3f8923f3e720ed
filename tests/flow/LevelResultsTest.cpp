// Level results: the star rule, the best result kept per level and difficulty (never lowered by a
// worse run), what the success dialog measures and stores, and the difficulty's damage factors.
#include "FlowWorld.h"

#include "damage/DamageManager.h"
#include "flow/Difficulty.h"
#include "flow/LevelResult.h"
#include "flow/LevelResultsView.h"
#include "flow/Progress.h"
#include "platform/kits/Launcher.h"

#include <utility>

namespace {

TEST(LevelResults, StarRuleAtItsEdges) {
    struct Case {
        bool won;
        int hp_left, hp_max, tenths, par;
        int stars;
    };
    const Case cases[] = {
        {false, 700, 700, 10, 600, 0}, // lost: none, however it went
        {true, 0, 700, 900, 600, 1},   // won, nothing else
        {true, 100, 300, 900, 600, 1}, // exactly a third left is not above a third
        {true, 101, 300, 900, 600, 2}, // just above a third
        {true, 0, 700, 600, 600, 1},   // exactly at par is not under it
        {true, 0, 700, 599, 600, 2},   // a tenth under par
        {true, 700, 700, 1, 600, 3},   // all three
        {true, 50, 0, 1, 0, 1},        // no HP and no par (a level without one): winning only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.won << " " << c.hp_left << "/" << c.hp_max << " " << c.tenths << "/" << c.par);
        EXPECT_EQ(LevelResult::stars_for(c.won, c.hp_left, c.hp_max, c.tenths, c.par), c.stars);
    }
    EXPECT_EQ(LevelResult::par_tenths(0), 600) << "a minute for the first level";
    EXPECT_EQ(LevelResult::par_tenths(7), 0) << "the index after the last level has no par";
}

LevelResult run(int stars, int tenths, int health, int kills = 4) {
    LevelResult r;
    r.stars = stars;
    r.tenths = tenths;
    r.health_percent = health;
    r.kills = kills;
    r.goal = 4;
    r.points = 10 * kills;
    return r;
}

TEST(LevelResults, TheBestResultIsNeverLoweredByAWorseRunAndIsKeptPerDifficulty) {
    reset_flow_statics();
    Prefs::reset();
    Prefs::set_int(Progress::k_open_levels, 3);
    struct Step {
        Difficulty::Level difficulty;
        LevelResult result;
        int kept_stars, kept_tenths, kept_health;
    };
    const auto N = Difficulty::Level::Normal;
    const Step steps[] = {
        {N, run(2, 800, 40), 2, 800, 40},                     // the first win is the best
        {N, run(1, 300, 10), 2, 800, 40},                     // fewer stars: kept, though faster
        {N, run(2, 900, 90), 2, 800, 40},                     // same stars, slower: kept
        {N, run(2, 800, 30), 2, 800, 40},                     // same stars and time, less health
        {N, run(2, 700, 20), 2, 700, 20},                     // same stars, faster: replaces
        {Difficulty::Level::Easy, run(1, 999, 5), 1, 999, 5}, // another difficulty: its own
        {N, run(3, 950, 80), 3, 950, 80},                     // more stars: replaces
    };
    for (const Step& s : steps) {
        GlobalScripts::CurrLevelIndex = 2;
        const LevelResult kept = Progress::win_level(2, s.result, s.difficulty);
        EXPECT_EQ(kept.level, 2);
        const auto stored = Progress::best(s.difficulty, 2);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->stars, s.kept_stars);
        EXPECT_EQ(stored->tenths, s.kept_tenths);
        EXPECT_EQ(stored->health_percent, s.kept_health);
        EXPECT_EQ(kept.tenths, s.kept_tenths);
    }
    EXPECT_EQ(Progress::best(N, 2)->stars, 3);
    EXPECT_EQ(Progress::best(Difficulty::Level::Easy, 2)->stars, 1) << "the NORMAL runs left EASY's alone";
    EXPECT_FALSE(Progress::best(Difficulty::Level::Hard, 2).has_value());
    EXPECT_FALSE(Progress::best(N, 1).has_value());
    EXPECT_EQ(Prefs::get_int(Progress::k_open_levels), 4) << "winning the highest open level opened the next";
    EXPECT_EQ(Prefs::get_int("Best.NORMAL.2.Kills"), 4);
    EXPECT_EQ(Prefs::get_int("Best.NORMAL.2.Points"), 40);
}

/// A hero (tagged "Player") with its hit points, added to the fixture level before it starts.
DamageManager& add_hero(FlowWorld& w, int hp_max) {
    GameObject& hero = w.scene().create_object("Hero");
    hero.set_tag("Player");
    auto& d = hero.add_component<DamageManager>();
    d.HP = hp_max;
    return d;
}

TEST(LevelResults, TheSuccessDialogMeasuresTheRunFromTheStartOfPlayAndStoresIt) {
    reset_flow_statics();
    FlowWorld w(0);
    EXPECT_EQ(Difficulty::in_play(), Difficulty::Level::Normal) << "nothing chosen: NORMAL";
    Difficulty::choose(Difficulty::Level::Hard);
    Difficulty::take_for_level(); // as the level's load does
    DamageManager& hero = add_hero(w, 600);
    w.start_play();
    hero.ApplyDamage(100); // 150 on HARD
    w.frames(60 * 20);
    FlowWorld::meet_goal();
    w.frames_until([&] { return w.active("SuccessPanel"); });
    // 20 s of play and the first frame of the goal, not the 4 s before the dialog.
    const auto best = Progress::best(Difficulty::Level::Hard, 0);
    ASSERT_TRUE(best.has_value());
    EXPECT_NEAR(best->tenths, 200, 1);
    EXPECT_EQ(best->health_percent, 75);
    EXPECT_EQ(best->stars, 3);
    EXPECT_EQ(best->kills, 4);
    EXPECT_EQ(best->goal, 4);
    EXPECT_FALSE(Progress::best(Difficulty::Level::Normal, 0).has_value());
    EXPECT_EQ(Prefs::get_int(Progress::k_open_levels), 0) << "no button was open: nothing opens, as before";
}

TEST(LevelResults, TheResultsCardWritesWhatThePlayerReads) {
    reset_flow_statics();
    FlowWorld w(0);
    GameObject& card = w.scene().create_object("Card");
    auto& view = card.add_component<LevelResultsView>();
    std::vector<Label*> labels;
    for (Ref<Label>* slot :
         {&view.kills, &view.time, &view.points, &view.health, &view.best, &view.difficulty}) {
        GameObject& g = w.scene().create_object("Line");
        g.transform().set_parent(&card.transform());
        *slot = Ref<Label>(&g.add_component<Label>());
        labels.push_back(slot->try_get());
    }
    for (int i = 0; i < 3; ++i) {
        GameObject& g = w.scene().create_object("Star");
        g.set_active(false);
        view.stars.emplace_back(&g);
    }
    LevelResult r = run(2, 754, 34, 4);
    r.level = 0;
    view.show_win(r, r);
    EXPECT_EQ(labels[0]->text, "KILLS  4 / 4");
    EXPECT_EQ(labels[1]->text, "TIME  1:15.4  (PAR 1:00.0)");
    EXPECT_EQ(labels[2]->text, "DESTRUCTION  40");
    EXPECT_EQ(labels[3]->text, "HEALTH LEFT  34%");
    EXPECT_EQ(labels[4]->text, "NEW BEST!");
    EXPECT_EQ(labels[5]->text, "NORMAL");
    EXPECT_TRUE(view.stars[0]->active_self() && view.stars[1]->active_self());
    EXPECT_FALSE(view.stars[2]->active_self());
    view.show_win(r, run(3, 600, 90));
    EXPECT_EQ(labels[4]->text, "BEST  3 STARS  1:00.0");
    LevelResult lost = run(0, 375, 0, 5);
    lost.goal = 30;
    view.show_loss(lost);
    EXPECT_EQ(labels[0]->text, "KILLS  5 / 30");
    EXPECT_FALSE(view.stars[0]->active_self());
}

TEST(LevelResults, DifficultyChangesOnlyWhatTheHeroAndTheDragonTake) {
    reset_flow_statics();
    FlowWorld w(0);
    DamageManager& hero = add_hero(w, 1000);
    GameObject& tank = w.scene().create_object("Tank");
    auto& enemy = tank.add_component<DamageManager>();
    enemy.HP = 1000;
    w.frames(1);
    struct Case {
        Difficulty::Level level;
        int hit, hero_loses, enemy_loses;
    };
    // The amounts of the game's sources: a rocket 100, a shell 40, a bullet 10, a blast 25, a
    // street fighter's blow 20, a kick 50, one point of fire; a negative amount (healing) stays.
    const Case cases[] = {
        {Difficulty::Level::Normal, 100, 100, 100}, {Difficulty::Level::Normal, 25, 25, 25},
        {Difficulty::Level::Normal, 1, 1, 1},       {Difficulty::Level::Easy, 100, 50, 100},
        {Difficulty::Level::Easy, 25, 13, 25},      {Difficulty::Level::Easy, 1, 1, 1},
        {Difficulty::Level::Easy, -10, -10, -10},   {Difficulty::Level::Hard, 40, 60, 40},
        {Difficulty::Level::Hard, 25, 38, 25},      {Difficulty::Level::Hard, 20, 30, 20},
        {Difficulty::Level::Hard, 10, 15, 10},      {Difficulty::Level::Hard, -10, -10, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << Difficulty::name(c.level) << " hit " << c.hit);
        Difficulty::choose(c.level);
        Difficulty::take_for_level();
        hero.hp = 500;
        enemy.hp = 500;
        hero.ApplyDamage(c.hit);
        enemy.ApplyDamage(c.hit);
        EXPECT_EQ(500 - hero.hp, c.hero_loses);
        EXPECT_EQ(500 - enemy.hp, c.enemy_loses);
    }
}

TEST(LevelResults, OnlyHardShortensTheIntervalsOfTheEnemiesGuns) {
    reset_flow_statics();
    FlowWorld w(0);
    GameObject& tank = w.scene().create_object("Tank");
    auto& shell_gun = tank.add_component<Launcher>();
    shell_gun.FireRate = 0.5f;
    GameObject& hero = w.scene().create_object("Hero");
    hero.set_tag("Player");
    auto& rocket_gun = hero.add_component<Launcher>();
    rocket_gun.FireRate = 0.5f;
    for (auto [level, enemy] :
         {std::pair{Difficulty::Level::Easy, 0.5f}, std::pair{Difficulty::Level::Normal, 0.5f},
          std::pair{Difficulty::Level::Hard, 0.5f / 1.5f}}) {
        SCOPED_TRACE(Difficulty::name(level));
        Difficulty::choose(level);
        Difficulty::take_for_level();
        EXPECT_FLOAT_EQ(shell_gun.interval(), enemy);
        EXPECT_FLOAT_EQ(rocket_gun.interval(), 0.5f) << "the player's own guns keep theirs";
    }
}

TEST(LevelResults, AnEasyHeroRegrowsOnlyAfterFourQuietSecondsAndNeverAboveItsHP) {
    reset_flow_statics();
    FlowWorld w(0);
    Difficulty::choose(Difficulty::Level::Easy);
    Difficulty::take_for_level();
    DamageManager& hero = add_hero(w, 500); // 2 % of 500 = 10 points a second
    w.start_play();
    hero.ApplyDamage(400); // 200 on EASY
    EXPECT_EQ(hero.hp, 300);
    w.frames(60 * 3);
    EXPECT_EQ(hero.hp, 300) << "still inside the four quiet seconds";
    w.frames(60 * 3); // two seconds past them
    EXPECT_NEAR(hero.hp, 320, 1);
    hero.ApplyDamage(2); // one point: the quiet time starts again
    const int after_hit = hero.hp;
    w.frames(60 * 3);
    EXPECT_EQ(hero.hp, after_hit);
    w.frames(60 * 60);
    EXPECT_EQ(hero.hp, 500) << "regrown to its HP and no further";
    GameManager::instance->OnTapPause();
    hero.ApplyDamage(100);
    w.frames(60 * 20);
    EXPECT_EQ(hero.hp, 450) << "nothing regrows while the game is paused";
}

} // namespace
