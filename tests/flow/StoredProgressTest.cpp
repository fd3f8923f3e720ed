// What a won level leaves in the preference store: the open-level count, the won scene number,
// the stored-level flag; and the rating rule's choice of follow-up.
#include "FlowWorld.h"

#include "flow/Progress.h"

TEST(StoredProgress, UnlockRuleOnSuccess) {
    struct Case {
        int open_before; // "Tank1"; -1 leaves the key absent
        int won_index;
        int open_after;
    };
    const Case cases[] = {
        {1, 0, 2},  // the highest open level opens the next button
        {5, 0, 5},  // replaying an earlier level changes nothing
        {7, 6, 8},  // may pass 7 in storage
        {2, 2, 2},  // next index above the count: unchanged
        {-1, 0, 0}, // first launch straight into a level: nothing opens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("open " + std::to_string(c.open_before) + ", won " + std::to_string(c.won_index));
        FlowWorld w(c.won_index);
        if (c.open_before >= 0) Prefs::set_int(Progress::k_open_levels, c.open_before);
        w.start_play();
        GameManager::instance->OnSuccess();
        EXPECT_EQ(GlobalScripts::CurrLevelIndex, c.won_index + 1);
        EXPECT_EQ(Prefs::get_int(Progress::k_open_levels), c.open_after);
    }
}

TEST(StoredProgress, WonSceneNumberAndStoredLevelFlag) {
    FlowWorld w;
    w.start_play();
    Prefs::set_int(Progress::k_stored_to_load, 1);
    Prefs::set_int(Progress::k_cash, 250);
    GameManager::instance->OnSuccess();
    EXPECT_EQ(Prefs::get_int(Progress::k_level_open), 2) << "the gameplay scene is number 2";
    EXPECT_EQ(Prefs::get_int(Progress::k_stored_to_load), 0);
    EXPECT_TRUE(Log::contains("250"));
    // A second success only rewrites the flag.
    Prefs::set_int(Progress::k_stored_to_load, 1);
    Prefs::set_int(Progress::k_level_open, 5);
    GameManager::instance->OnSuccess();
    EXPECT_EQ(Prefs::get_int(Progress::k_stored_to_load), 0);
    EXPECT_EQ(Prefs::get_int(Progress::k_level_open), 5);
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
    EXPECT_EQ(Log::count("250"), 1u);
}

TEST(StoredProgress, RatingRuleChoosesTheFollowUp) {
    struct Case {
        int level, rate_seen, rated;
        const char* follow_up;
        bool logs_rate_show;
    };
    const Case cases[] = {
        {2, 0, 0, "OnSuccessRate", true},  {2, 0, 1, "OnSuccess", false}, {2, 2, 0, "OnSuccess", false},
        {5, 0, 0, "OnSuccessRate", false}, {5, 2, 0, "OnSuccess", false}, {5, 0, 1, "OnSuccess", false},
        {3, 0, 0, "OnSuccess", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " seen " + std::to_string(c.rate_seen) + " rated " +
                     std::to_string(c.rated));
        FlowWorld w(c.level);
        Prefs::set_int(Progress::k_rate_seen, c.rate_seen);
        Prefs::set_int(Progress::k_rated, c.rated);
        w.start_play();
        GameManager::instance->OnSuccessAfter();
        EXPECT_FALSE(w.active("Controls"));
        EXPECT_TRUE(GameManager::instance->is_invoking(c.follow_up));
        EXPECT_EQ(GameManager::instance->is_invoking("OnSuccess") +
                      GameManager::instance->is_invoking("OnSuccessRate"),
                  1);
        EXPECT_EQ(Log::contains("rateShow"), c.logs_rate_show);
    }
}
