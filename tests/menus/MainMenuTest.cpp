// The main menu: privacy consent, the exit dialog, the back key's process-wide arming, links.
#include "tests/menus/MenuWorld.h"

// Drives the main menu through its handlers and the back key, then reads the outcome from panels,
// preferences, banners, click counts, opened pages and the active scene. Stored consent and the
// armed back key both outlive a menu, so two of the tests open the menu a second time to see what
// carries over. A key press only takes effect once a frame has run.
TEST_F(MenuWorld, FirstLaunchKeepsThePanelAndShowsNoBanner) {
    MainMenu& m = open_main_menu();
    EXPECT_TRUE(m.Privicy_penal->active_self());
    EXPECT_TRUE(mobile_ads().visible_banners().empty());
    EXPECT_FALSE(Prefs::has_key("Add"));

    m.PrivciyAccept();
    frames(1);
    EXPECT_FALSE(m.Privicy_penal->active_self());
    EXPECT_EQ(Prefs::get_int("Add"), 1);
    EXPECT_EQ(banners(AdPosition::TopRight), 1);

    MainMenu& again = open_main_menu(); // the next launch: consent stored
    EXPECT_FALSE(again.Privicy_penal->active_self()) << "hidden at once";
}

TEST_F(MenuWorld, BackKeyOnlyArmsFirstThenOpensTheExitDialogForTheProcess) {
    MainMenu& m = open_main_menu();
    const int before = clicks();
    VirtualInput::press_back();
    frames(1);
    EXPECT_EQ(clicks(), before + 1) << "the first press only clicks";
    EXPECT_FALSE(m.dialogexit->active_self());
    frames(1);
    VirtualInput::press_back();
    frames(1);
    EXPECT_TRUE(m.dialogexit->active_self());
    EXPECT_FALSE(m.play->active_self());
    EXPECT_FALSE(m.feedback->active_self());
    EXPECT_FALSE(m.exitbt->active_self());
    EXPECT_EQ(full_screen_requests(), 0) << "the back key requests no ad";

    // With the question open, the key answers it No.
    VirtualInput::press_back();
    frames(1);
    EXPECT_FALSE(m.dialogexit->active_self());
    EXPECT_TRUE(m.play->active_self() && m.feedback->active_self() && m.exitbt->active_self());
    EXPECT_EQ(banners(AdPosition::TopRight), 1) << "as ButtonNo, it brings back the top banner";
    // Three presses so far and one click for each: arming, opening the dialog, answering No.
    EXPECT_EQ(clicks(), before + 3);

    // Arming belongs to the process and not to the menu object, so one press is enough here where
    // the first menu needed two.
    MainMenu& later = open_main_menu(); // a later visit in the same process
    VirtualInput::press_back();
    frames(1);
    EXPECT_TRUE(later.dialogexit->active_self()) << "the back key stays armed";
}

TEST_F(MenuWorld, ExitButtonOpensTheDialogWithBannerAndAdAndYesQuits) {
    MainMenu& m = open_main_menu();
    m.Exit();
    frames(1);
    EXPECT_TRUE(m.dialogexit->active_self());
    EXPECT_EQ(banners(AdPosition::BottomRight), 1);
    // Showing the question must not quit by itself; the request comes with ButtonYes().
    EXPECT_FALSE(App::quit_requested());
    m.ButtonYes();
    EXPECT_TRUE(App::quit_requested());
}

TEST_F(MenuWorld, PlayLoadsTheLevelSelectionAndLinksOpenTheirPages) {
    MainMenu& m = open_main_menu();
    m.FeedBack();
    m.MoreGames();
    m.Privciy();
    ASSERT_EQ(App::opened_urls().size(), 3u);
    // Pages are recorded in call order: index 0 is from FeedBack(), 1 from MoreGames() and 2 from
    // Privciy().
    EXPECT_NE(App::opened_urls()[0].find("/store/apps/details?id="), std::string::npos);
    EXPECT_NE(App::opened_urls()[1].find("/store/apps/developer?id="), std::string::npos);
    EXPECT_EQ(App::opened_urls()[2], Settings::get_string("/urls/privacy_policy"));
    m.Play();
    EXPECT_FALSE(MainMenu::mainmenufirst);
    frames(1);
    EXPECT_EQ(SceneManager::active_scene_index(), 1);
}
