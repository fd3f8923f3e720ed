// The real game, played from its main menu through a level by script: what the back key does on
// each screen, and the ad calls of a whole level on a platform without an ad network (every call
// made, in order, and logged; each answered "no fill"; nothing drawn; no dialog waits for an ad).
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
struct BackKeyStep {
    const char* where;
    const char* lines; // script lines, moments relative to the previous line
};

// What the back key does in each place, in the order a player meets them. Each row's lines
// press the key (or get to the place) and expect what the player then sees.
const BackKeyStep k_back_key_steps[] = {
    {"main menu, first press: only arms the key", "1.0 back\n+0.2 expect-active Canvas/ExitDialog false\n"},
    {"main menu, armed: opens the exit question",
     "+0.1 back\n+0.2 expect-active Canvas/ExitDialog true\n+0.0 expect-active Canvas/PlayButton false\n"},
    {"exit question: answered No",
     "+0.1 back\n+0.2 expect-active Canvas/ExitDialog false\n+0.0 expect-active Canvas/PlayButton true\n"},
    {"level selection: back to the main menu, as its BACK button",
     "+0.1 tap PlayButton\nscene \"Level Selection\" log at-selection\n+0.2 back\n+0.3 expect-scene \"Main "
     "Menu\"\n"},
    {"in play: pauses", "+0.1 tap PlayButton\nscene \"Level Selection\" log again\n+0.2 tap Level1\nscene "
                        "\"Gameplay 1\" log in-level\n"
                        "+2.0 tap PlayButton\n+0.5 back\n+0.2 expect-active Canvas/PausedPanel true\n"
                        "+0.0 expect-static Time.time_scale 0\n"},
    {"pause dialog: resumes",
     "+0.1 back\n+0.2 expect-active Canvas/PausedPanel false\n+0.0 expect-static Time.time_scale 1\n"},
    {"controls page: back to the pause dialog, still paused",
     "+0.1 back\n+0.2 tap PausedControls\n+0.2 expect-active Canvas/ControlsPage/Panel true\n"
     "+0.0 expect-active Canvas/PausedPanel false\n+0.1 back\n+0.2 expect-active Canvas/ControlsPage/Panel "
     "false\n"
     "+0.0 expect-active Canvas/PausedPanel true\n+0.0 expect-static Time.time_scale 0\n"},
    {"settings from the pause dialog: back to the pause dialog, still paused",
     "+0.1 tap PausedSettings\n+0.2 expect-active Canvas/Settings/Panel true\n+0.1 back\n"
     "+0.2 expect-active Canvas/Settings/Panel false\n+0.0 expect-active Canvas/PausedPanel true\n"
     "+0.0 expect-static Time.time_scale 0\n"},
    {"failure dialog: the main menu",
     "+0.1 back\n+0.2 call GameController GameManager.OnFail\n+0.2 expect-active Canvas/FailedPanel true\n"
     "+0.1 back\n+0.5 expect-scene \"Main Menu\"\n"},
};

std::vector<std::string> run_log_lines(const fs::path& file) {
    std::vector<std::string> out;
    std::istringstream in(read_bytes(file));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

GameRun play_from_menu(const fs::path& data, const std::string& script, std::vector<std::string> extra = {}) {
    const fs::path file = data.parent_path() / (data.filename().string() + ".script");
    std::ofstream(file) << script;
    std::vector<std::string> args = {"--headless",
                                     "--data-dir",
                                     data.string(),
                                     "--assets",
                                     (fs::path(MH_SOURCE_DIR) / "assets").string(),
                                     "--seconds",
                                     "120",
                                     "--scene-wait", // the gameplay scene loads slowly on a busy machine
                                     "300",
                                     "--difficulty", // chosen ahead: the first PLAY asks no question
                                     "normal",
                                     "--script",
                                     file.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_game(args);
}
} // namespace

TEST(BackKeyRun, EveryScreenAnswersTheBackKey) {
    TempDir scratch;
    std::string script;
    for (const BackKeyStep& s : k_back_key_steps)
        script += std::string("log \"step: ") + s.where + "\"\n" + s.lines;
    // The log lines above have no moment: give each the previous one's.
    std::string timed;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        timed += (line.starts_with("log ") ? "+0 " : "") + line + "\n";
    timed += "+0.1 quit\n";
    const GameRun run = play_from_menu(scratch.path() / "data", timed);
    // The failing line's step is the last "step:" line before it.
    EXPECT_EQ(run.exit_code, 0) << run.output;
}

TEST(AdsRun, AWholeLevelWithoutAnAdNetworkMakesEveryCallAndWaitsForNone) {
    TempDir scratch;
    const std::string script = "1.0 tap PlayButton\n"
                               "scene \"Level Selection\" log selection\n"
                               "+0.2 tap Level1\n"
                               "scene \"Gameplay 1\" log in-level\n"
                               "+2.0 tap PlayButton\n"
                               "+0.5 tap PauseButton\n"
                               "+0.5 tap PausedResume\n"
                               "+0.5 call GameController GameManager.OnSuccess\n"
                               // The dialog is there at once and takes its button: no ad is in the way.
                               "+0.05 expect-active Canvas/SuccessPanel true\n"
                               "+0.05 tap SuccessMenu\n"
                               "scene \"Main Menu\" quit\n";
    const fs::path data = scratch.path() / "nofill";
    const GameRun run = play_from_menu(data, script);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    // The banners the menus and the level asked for, in order: the service's first banner in
    // each scene, the level button's, then play, pause, resume and success, and the menu's first.
    std::vector<std::string> banners;
    int loads = 0, no_fill = 0, filled = 0, shown = 0;
    for (const std::string& line : run_log_lines(data / "monsterhero.log")) {
        if (!line.starts_with("ads: ")) continue;
        if (line.starts_with("ads: banner.create ")) banners.push_back(line.substr(line.rfind(' ') + 1));
        if (line.find(".load ") != std::string::npos) ++loads;
        if (line.ends_with(" no fill")) ++no_fill;
        if (line.ends_with(" loaded")) ++filled;
        if (line.ends_with(" shown")) ++shown;
    }
    const std::vector<std::string> want = {"Top",         "Top",      "BottomRight", "Top", "TopRight",
                                           "BottomRight", "TopRight", "BottomRight", "Top"};
    EXPECT_EQ(banners, want);
    EXPECT_GT(no_fill, 0);
    EXPECT_LE(no_fill, loads + 1) << "each load answered once (and the video placement)";
    EXPECT_EQ(filled, 0) << "nothing loads, so nothing is drawn";
    EXPECT_EQ(shown, 0) << "no full-screen ad";

    // With the preview the same run fills and shows: the counts above are the network's answers.
    const fs::path preview = scratch.path() / "preview";
    const GameRun shown_run = play_from_menu(preview, script, {"--ads", "preview"});
    ASSERT_EQ(shown_run.exit_code, 0) << shown_run.output;
    int preview_filled = 0;
    for (const std::string& line : run_log_lines(preview / "monsterhero.log"))
        if (line.starts_with("ads: ") && line.ends_with(" loaded")) ++preview_filled;
    EXPECT_GT(preview_filled, 0);
}
