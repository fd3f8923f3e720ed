// The level selection: the stored open-level count, which buttons open, what each button sets.
#include "tests/menus/MenuWorld.h"

// Opens the level selection screen in the MenuWorld fixture and checks what it leaves behind: the
// stored count, the open buttons, the chosen level index and the scene being loaded. The screen
// reads the stored "Tank1" count while it opens, so a test has to store its value before calling
// open_level_selection(). Buttons are pressed by calling their handlers directly, while the back
// key goes through VirtualInput and needs frames to take effect.
TEST_F(MenuWorld, OpenLevelCountIsCorrectedAndOpensThatManyButtons) {
    struct Case {
        int stored; // -1: absent
        int expected_open;
        const char* log_line;
    } cases[] = {{-1, 1, "Open Tanks1 Level: 0"},
                 {0, 1, "Open Tanks1 Level: 0"},
                 {3, 3, "Open Tanks1 Level: 3"},
                 {8, 7, "Open Tanks1 Level: 8"}};
    for (const Case& c : cases) {
        Prefs::reset();
        Log::clear_recent();
        if (c.stored >= 0) Prefs::set_int("Tank1", c.stored);
        MissionOneSelection& m = open_level_selection();
        // The log shows the count as it was read, before correction: 8 is logged but 7 is stored,
        // and an absent key logs 0 but stores 1.
        EXPECT_TRUE(Log::contains(c.log_line)) << c.stored;
        EXPECT_EQ(Prefs::get_int("Tank1"), c.expected_open) << c.stored;
        EXPECT_EQ(m.levelOpen, c.expected_open);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(open(m.levelsContent, i), i < c.expected_open) << c.stored << " button " << i + 1;
        Prefs::set_int("Tank1", 7);
        frames(2);
        // Looks at the first closed button: with 3 open that is index 3, which must stay closed
        // although 7 is now stored. With 7 open it looks at index 6, which was open already.
        EXPECT_EQ(open(m.levelsContent, c.expected_open < 7 ? c.expected_open : 6), c.expected_open == 7)
            << "the count is read once, when the screen opens";
    }
}

TEST_F(MenuWorld, LevelButtonsSetTheIndexShowLoadingAndAskForAds) {
    MissionOneSelection& m = open_level_selection();
    m.OnBtnLevel3();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 2);
    EXPECT_TRUE(m.loading->active_self());
    EXPECT_EQ(banners(AdPosition::BottomRight), 1);
    ASSERT_NE(SceneManager::current_async(), nullptr);
    EXPECT_EQ(SceneManager::current_async()->scene_name(), "Gameplay 1");

    MissionOneSelection& again = open_level_selection();
    const int ads_before = full_screen_requests();
    // Drops what opening the screen recorded, so a banner.create found below can only come from
    // button 8.
    mobile_ads().clear_calls();
    again.OnBtnLevel8();
    EXPECT_EQ(GlobalScripts::CurrLevelIndex, 5) << "button 8 plays the level of button 6";
    EXPECT_TRUE(mobile_ads().calls("banner.create").empty()) << "and asks for no ad";
    EXPECT_EQ(full_screen_requests(), ads_before);
}

TEST_F(MenuWorld, TheBackKeyAndTheBackButtonBothReturnToTheMenu) {
    // The key once loaded scene 1 (this screen) on phones only; it now does what BACK does.
    for (const bool key : {true, false}) {
        MissionOneSelection& m = open_level_selection();
        const int before = clicks();
        if (key) {
            VirtualInput::press_back(); // a tap of the key: down and up
        } else {
            m.OnBtnBack();
        }
        frames(2);
        EXPECT_EQ(clicks(), before + 1) << key;
        EXPECT_EQ(SceneManager::active_scene_index(), 0) << key;
    }
}
