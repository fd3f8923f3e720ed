// The wave table, the destruction meter with its stars, the points total and the hint cycle.
#include "tests/flow/FlowWorld.h"

#include "damage/DamageManager.h"
#include "platform/kits/Launcher.h"
#include "platform/ui/Image.h"
#include "wanted/WantedCaller.h"
#include "wanted/WantedStarsManager.h"

namespace {
/// The fixture level with a meter, its HUD, the hero's damage component and the enemy lists.
struct MeterWorld {
    // Declared first, so it is built before the objects that the constructor creates in its scene
    // and destroyed after every other member. The raw pointers below refer to objects in that
    // scene and are not owned here.
    FlowWorld w;
    WantedStarsManager* meter = nullptr;
    DamageManager* hero = nullptr;
    std::vector<GameObject*> tanks, helicopters;
    std::vector<Image*> stars;
    Label* text = nullptr;
    Label* hint = nullptr;
    Image* bar = nullptr;

    // The default totals cover level indices 0 to 6, so index 7 has none. The default goal of 17
    // matches no goal in the wave table, which shows whether the meter replaced it.
    explicit MeterWorld(int level, int tank_count = 2, int helicopter_count = 3, int goal = 17,
                        std::vector<std::int32_t> totals = {500, 600, 700, 800, 900, 1000, 1100})
        : w(level, 0.0f, goal) {
        Scene& s = w.scene();
        // The hero comes first in creation order: the meter must still write its HP first.
        GameObject& h = s.create_object("MeterHero");
        h.set_tag("Player");
        hero = &h.add_component<DamageManager>();
        // Each enemy starts inactive with a fire rate of 9, a value no wave row sets. A test can
        // thus tell an enemy the meter switched on or re-armed from one it left alone.
        auto enemy = [&](const std::string& name) {
            GameObject& e = s.create_object(name);
            GameObject& gun = s.create_object(name + "Gun", &e.transform());
            gun.add_component<Launcher>().FireRate = 9.0f;
            e.set_active(false);
            return &e;
        };
        for (int i = 0; i < tank_count; ++i) tanks.push_back(enemy("Tank" + std::to_string(i)));
        for (int i = 0; i < helicopter_count; ++i) helicopters.push_back(enemy("Heli" + std::to_string(i)));
        GameObject& hud = s.create_object("Hud");
        for (int i = 0; i < 3; ++i)
            stars.push_back(
                &s.create_object("Star" + std::to_string(i), &hud.transform()).add_component<Image>());
        bar = &s.create_object("StarBar", &hud.transform()).add_component<Image>();
        text = &s.create_object("Points", &hud.transform()).add_component<Label>();
        hint = &s.create_object("MoveHint", &hud.transform()).add_component<Label>();
        // Starts non-empty so the hint cycle test can see it being cleared.
        hint->set_text("Drag to look around");
        meter = &s.create_object("Meter").add_component<WantedStarsManager>();
        // List order gives the star its index: wantedCount stars are lit from the front.
        for (Image* star : stars) meter->Stars.push_back(*star);
        meter->StarProgressBar = *bar;
        meter->Destructtext = *text;
        meter->movecameratext = *hint;
        // With a full value of 100, the progress figures in the tests read directly as percent of
        // the bar.
        meter->StarProgressBarFullValue = 100.0f;
        for (GameObject* t : tanks) meter->Tank.push_back(*t);
        for (GameObject* c : helicopters) meter->Helicopter.push_back(*c);
        meter->Player = h;
        meter->totaldestructpointsByLevel = std::move(totals);
        // The meter starts in this frame, so its references, lists and totals all have to be
        // assigned before it.
        w.frames(1);
        started = Time::time(); // the game time the meter started at
    }
    double started = 0.0;
    // Works for enemies that are still inactive, whose rates the wave test reads too. The enemy
    // must have a Launcher below it, since the result is used unchecked.
    static float rate(GameObject* enemy) {
        return enemy->get_component_in_children<Launcher>(true)->FireRate;
    }
    std::vector<bool> lit() const {
        std::vector<bool> out;
        for (Image* s : stars) out.push_back(s->game_object().active_self());
        return out;
    }
};
} // namespace

TEST(WantedStarsManager, TheWaveTableRowOfTheLevelIndexSetsUpTheOpposition) {
    struct Row {
        int level;
        std::vector<bool> tanks, helicopters;
        // One rate per enemy in list order, independent of the active flags: at index 4 the third
        // helicopter is switched on yet keeps its 9.
        std::vector<float> tank_rates, helicopter_rates; // 9: kept from the scene
        int hp;
        int goal;
    };
    // Reading index 1: tank 0 comes on at rate 2 while tank 1 stays off at 9, helicopters 0 and 1
    // come on at rate 2, the hero gets 700 HP and the goal becomes 6. Index 7 lies past the table,
    // so 100 is the hero component's own HP and 17 the goal passed to the world.
    const Row rows[] = {
        {0, {0, 0}, {1, 1, 0}, {9, 9}, {3, 2, 9}, 600, 4},
        {1, {1, 0}, {1, 1, 0}, {2, 9}, {2, 2, 9}, 700, 6},
        {2, {1, 1}, {1, 1, 0}, {1, 2}, {1, 2, 9}, 900, 8},
        {3, {1, 1}, {1, 1, 0}, {1, 2}, {1, 2, 9}, 1000, 10},
        {4, {1, 1}, {1, 1, 1}, {1, 2}, {1, 1, 9}, 1200, 12},
        {5, {1, 1}, {1, 1, 1}, {1, 1}, {1, 0.5f, 9}, 900, 12},
        {6, {1, 1}, {1, 1, 1}, {0.5f, 0.5f}, {0.5f, 0.5f, 9}, 700, 30},
        {7, {0, 0}, {0, 0, 0}, {9, 9}, {9, 9, 9}, 100, 17}, // nothing; HP and goal unchanged
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("level index " + std::to_string(r.level));
        // A new world per row keeps the flags and rates set by one level from showing up in the
        // next.
        MeterWorld m(r.level);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(m.tanks[i]->active_self(), r.tanks[i]) << "tank " << i;
            EXPECT_FLOAT_EQ(MeterWorld::rate(m.tanks[i]), r.tank_rates[i]) << "tank " << i;
        }
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(m.helicopters[i]->active_self(), r.helicopters[i]) << "helicopter " << i;
            EXPECT_FLOAT_EQ(MeterWorld::rate(m.helicopters[i]), r.helicopter_rates[i]) << "helicopter " << i;
        }
        EXPECT_EQ(m.hero->HP, r.hp);
        EXPECT_EQ(m.hero->hp, r.hp) << "the hero starts at the level's HP";
        EXPECT_EQ(GamePlay::TotalEnemies, r.goal);
    }
}

TEST(WantedStarsManager, MissingListEntriesAreSkippedWithOneWarningAndTheRestApplies) {
    // Index 4 calls for two tanks and three helicopters, but only one of each exists, which leaves
    // tank 1 and helicopters 1 and 2 without an entry.
    MeterWorld m(4, 1, 1);
    EXPECT_TRUE(m.tanks[0]->active_self());
    EXPECT_FLOAT_EQ(MeterWorld::rate(m.tanks[0]), 1.0f);
    EXPECT_TRUE(m.helicopters[0]->active_self());
    EXPECT_EQ(m.hero->hp, 1200);
    EXPECT_EQ(GamePlay::TotalEnemies, 12);
    // Counts matching lines, so a result of 1 means the gaps were gathered into a single message
    // instead of one message each.
    int warnings = 0;
    for (std::string_view line : Log::recent())
        warnings += line.find("needs entries the scene lacks (tank 1, helicopter 1, helicopter 2)") !=
                            std::string::npos
                        ? 1
                        : 0;
    EXPECT_EQ(warnings, 1);
}

TEST(WantedStarsManager, PointsFillTheBarAndEachFullBarLightsOneStarButNeverTheLast) {
    struct Case {
        // Each value is a separate AddWantedValue call, which matters because a call lights at
        // most one star.
        std::vector<float> adds;
        int wanted;
        std::vector<bool> lit;
        float progress;
        int points;
    };
    // In the first case 250 fills the bar once and 250 - 100 = 150 stays on it, still more than
    // full. Adding 1 makes 151, which lights the second star and leaves 51. In the last case the
    // bar still empties on each 100 after the count has stopped at 2.
    const Case cases[] = {
        {{250.0f}, 1, {1, 0, 0}, 150.0f, 250},                // one star per call
        {{250.0f, 1.0f}, 2, {1, 1, 0}, 51.0f, 251},           // the next call lights the next
        {{2.9f}, 0, {0, 0, 0}, 2.9f, 2},                      // points truncate, the bar does not
        {{100, 100, 100, 100, 100}, 2, {1, 1, 0}, 0.0f, 500}, // three stars: the third never lights
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adds.size());
        // The total is far out of reach because winning sets the points back to 0, which would
        // spoil the figures checked below.
        MeterWorld m(0, 2, 3, 17, {100000});
        for (float v : c.adds) m.meter->AddWantedValue(v);
        EXPECT_EQ(m.meter->wantedCount, c.wanted);
        EXPECT_EQ(m.lit(), c.lit);
        EXPECT_NEAR(m.meter->star_progress(), c.progress, 1e-4);
        // The image is clamped while the stored progress is not: 150 shows as 1.0, 51 as 0.51.
        EXPECT_FLOAT_EQ(m.bar->fill_amount, std::min(1.0f, c.progress / 100.0f));
        EXPECT_EQ(m.text->text, "Required points to finishlevel " + std::to_string(c.points) + " / 100000");
    }
}

TEST(WantedStarsManager, ReachingTheLevelsTotalWinsAndALevelWithoutOneNeverDoes) {
    {
        MeterWorld m(0, 2, 3, 17, {300});
        GameObject& crate = m.w.scene().create_object("Crate");
        crate.add_component<WantedCaller>().wantedValue = 200.0f;
        crate.get_component<WantedCaller>()->CallWanted();
        EXPECT_FALSE(m.w.active("SuccessPanel"));
        EXPECT_EQ(m.text->text, "Required points to finishlevel 200 / 300");
        // The second call brings 200 to 400, past the total of 300. No frame runs before the panel
        // is checked, so the win has to happen inside the call.
        crate.get_component<WantedCaller>()->CallWanted();
        EXPECT_TRUE(m.w.active("SuccessPanel")) << "won at once, without the goal's delay";
        // The overshoot of 100 is not carried over.
        EXPECT_EQ(m.meter->destruct_points(), 0);
    }
    // The total met exactly wins as an overshoot does; one point short does not, nor 299.9 made of
    // two adds (each is counted in whole points).
    struct Case {
        std::vector<float> adds;
        bool wins;
    };
    // In the third case 150 + 149.9 counts as 150 + 149 = 299 and falls short; rounding the second
    // add would have won.
    for (const Case& c : {Case{{100.0f, 200.0f}, true}, Case{{299.0f}, false}, Case{{150.0f, 149.9f}, false},
                          Case{{300.0f}, true}}) {
        SCOPED_TRACE(testing::PrintToString(c.adds));
        MeterWorld m(0, 2, 3, 17, {300});
        for (float v : c.adds) m.meter->AddWantedValue(v);
        EXPECT_EQ(m.w.active("SuccessPanel"), c.wins);
    }
    {
        MeterWorld m(1, 2, 3, 17, {300}); // no entry for level index 1
        // Without an entry the total reads as 0, which 0 points would already meet, so a missing
        // total must not be compared like a real one.
        EXPECT_EQ(m.text->text, "Required points to finishlevel 0 / 0");
        m.meter->AddWantedValue(100000.0f);
        // Gives a win that is only noticed on a later update the chance to show.
        m.w.frames(1);
        EXPECT_FALSE(m.w.active("SuccessPanel")) << "the first blast cannot end the level";
        int warnings = 0;
        for (std::string_view line : Log::recent())
            warnings +=
                line.find("no positive destruction-points total for level index 1") != std::string::npos;
        EXPECT_EQ(warnings, 1);
    }
}

TEST(WantedStarsManager, TheHintCycleRunsInGameTimeFromTenSecondsEveryFive) {
    MeterWorld m(0, 2, 3, 17, {500});
    m.w.start_play();
    const std::string points = "Required points to finishlevel 0 / 500";
    // Overwrites the line the meter wrote at its start, so the first moment proves that nothing
    // rewrites the text before ten seconds.
    m.text->set_text("(before)");
    struct Moment {
        double at;
        const char* text;
        const char* hint;
    };
    // Times are seconds after the meter's start. The first sits just before the first change, the
    // others 0.05 s after a change to allow for whole frames. Four texts take turns, so the points
    // line returns 20 s after it first appears.
    const Moment moments[] = {
        {9.9, "(before)", "Drag to look around"},
        {10.05, points.c_str(), ""},
        {15.05, "Police will come after 120 points ", ""},
        {20.05, "Police robot will come after 220 points ", ""},
        {25.05, "Rhino will come after 320 points ", ""},
        {30.05, points.c_str(), ""},
    };
    for (const Moment& mo : moments) {
        SCOPED_TRACE(mo.at);
        // The target is a point in game time, not a duration, so frames already run for earlier
        // moments count towards it.
        m.w.frames_until([&] { return Time::time() >= m.started + mo.at; });
        EXPECT_EQ(m.text->text, mo.text);
        EXPECT_EQ(m.hint->text, mo.hint);
    }
    GameManager::instance->OnTapPause();
    // At 1/60 s a frame this is ten seconds, enough for two more changes had the cycle kept
    // running.
    m.w.frames(600);
    EXPECT_EQ(m.text->text, points) << "the cycle stands still while paused";
}

TEST(WantedStarsManager, DisableStarPutsOutTheStarAtTheCount) {
    MeterWorld m(0, 2, 3, 17, {100000});
    // Two calls are needed for two stars; a single add of 200 would light only one.
    m.meter->AddWantedValue(100.0f);
    m.meter->AddWantedValue(100.0f);
    ASSERT_EQ(m.lit(), (std::vector<bool>{1, 1, 0}));
    // The call works on the star at wantedCount and then lowers the count: index 2 with the count
    // going from 2 to 1, then index 1 with the count reaching 0, then index 0 with the count
    // staying at 0. Three calls therefore put out two lit stars.
    m.meter->DisableStar(); // the star at index 2, the first unlit one
    EXPECT_EQ(m.lit(), (std::vector<bool>{1, 1, 0}));
    EXPECT_EQ(m.meter->wantedCount, 1);
    m.meter->DisableStar();
    m.meter->DisableStar();
    EXPECT_EQ(m.lit(), (std::vector<bool>{0, 0, 0}));
    EXPECT_EQ(m.meter->wantedCount, 0) << "never below 0";
}

TEST(WantedCaller, WithoutAMeterInTheSceneThePointsAreDroppedWithOneWarning) {
    // Uses the plain level instead of MeterWorld, which would add a meter.
    FlowWorld w(0);
    ASSERT_EQ(WantedStarsManager::instance, nullptr) << "the fixture level has no meter of its own";
    GameObject& crate = w.scene().create_object("Crate");
    auto& caller = crate.add_component<WantedCaller>();
    caller.wantedValue = 40.0f;
    caller.CallWanted();
    // Both calls must cope with the null instance, and the second must add no further warning.
    caller.CallWanted(); // a second blast reaching it in the same scene
    int warnings = 0;
    for (std::string_view line : Log::recent())
        warnings += line.find("no WantedStarsManager") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}
