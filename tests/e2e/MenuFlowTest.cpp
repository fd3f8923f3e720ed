// A player's first session through the real executable and content: privacy, play, a level.
#include "platform/prefs/PrefStore.h"
#include "tests/support/RunGame.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Plays a scripted headless run of the game on an empty data folder, checks its exit code and
// output, then opens the preferences database that the run left behind and checks the stored
// values.
TEST(MenuFlow, FirstLaunchToTheFirstLevelStoresConsentAndProgress) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mh_e2e_menu_" + std::to_string(getpid()));
    // A folder left by an earlier process with the same id could hold stored preferences, and this
    // would not be a first launch.
    std::filesystem::remove_all(data);
    const GameRun run =
        run_game({"--headless", "--data-dir", data.string(), "--frames", "2000", "--assets",
                  (std::filesystem::path(MH_SOURCE_DIR) / "assets").string(), "--script",
                  (std::filesystem::path(MH_SOURCE_DIR) / "tests/e2e/scripts/menu_to_level.txt").string()});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("Open Tanks1 Level: 0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("gameplay open"), std::string::npos);

    PrefStore prefs;
    ASSERT_TRUE(prefs.open(data / "prefs.sqlite"));
    // The fallback -1 differs from the expected 1, so a key that was never written fails here.
    EXPECT_EQ(prefs.get_int("Add", -1), 1);
    EXPECT_EQ(prefs.get_int("Tank1", -1), 1);
    EXPECT_EQ(prefs.get_int("InventoryStoredToLoad", -1), 1);
    EXPECT_EQ(prefs.get_int("Difficulty", -1), 1) << "NORMAL, chosen at the first PLAY";
    prefs.close();
    std::filesystem::remove_all(data);
}
