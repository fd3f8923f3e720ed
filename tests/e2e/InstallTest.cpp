// cmake --install into a temporary prefix: the game, its content, a desktop entry and an icon in
// the usual places, and the installed game runs from anywhere without --assets.
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

/// Runs a program (looked up on PATH when it has no slash) in `cwd`, without a shell.
GameRun run(const std::vector<std::string>& args, const fs::path& cwd) {
    return run_command(args, RunPlace{cwd, {}});
}
} // namespace

TEST(Install, TheInstalledGameFindsItsContentFromAnyFolder) {
    TempDir dir;
    const fs::path prefix = dir / "prefix";
    const GameRun install =
        run({"cmake", "--install", MH_BUILD_DIR, "--prefix", prefix.string()}, dir.path());
    ASSERT_EQ(install.exit_code, 0) << install.output;

    const fs::path game = prefix / "bin" / "monsterhero";
    EXPECT_TRUE(fs::is_regular_file(game));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/monsterhero/assets/scenes/index.json"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/monsterhero/assets/settings/defaults.json"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/icons/hicolor/scalable/apps/monsterhero.svg"));
    const std::string entry = read_bytes(prefix / "share/applications/monsterhero.desktop");
    EXPECT_NE(entry.find("\nExec=monsterhero\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=monsterhero\n"), std::string::npos) << entry;

    // Moved after installing, and started from a folder with no content of its own.
    const fs::path moved = dir / "elsewhere";
    fs::rename(prefix, moved);
    fs::create_directories(dir / "cwd");
    const GameRun played = run({(moved / "bin" / "monsterhero").string(), "--headless", "--frames", "20",
                                "--scene", "Gameplay 1", "--data-dir", (dir / "data").string()},
                               dir / "cwd");
    EXPECT_EQ(played.exit_code, 0) << played.output;
    EXPECT_NE(played.output.find("monsterhero started in scene \"Gameplay 1\""), std::string::npos)
        << played.output;

    // Without any content reachable the game says where it looked.
    fs::remove_all(moved / "share");
    const GameRun lost = run({(moved / "bin" / "monsterhero").string(), "--headless", "--frames", "1",
                              "--data-dir", (dir / "data").string()},
                             dir / "cwd");
    EXPECT_EQ(lost.exit_code, 2) << lost.output;
    EXPECT_NE(lost.output.find("content was not found"), std::string::npos) << lost.output;
}
