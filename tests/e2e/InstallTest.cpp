// cmake --install into a temporary prefix: the game, its content, a desktop entry and an icon in
// the usual places, and the installed game runs from anywhere without --assets.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

struct ProgramRun {
    int exit_code = -1;
    std::string output;
};

/// Runs a program (looked up on PATH when it has no slash) in `cwd`, without a shell.
ProgramRun run(std::vector<std::string> args, const fs::path& cwd) {
    ProgramRun r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}
} // namespace

TEST(Install, TheInstalledGameFindsItsContentFromAnyFolder) {
    TempDir dir;
    const fs::path prefix = dir / "prefix";
    const ProgramRun install =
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
    const ProgramRun played = run({(moved / "bin" / "monsterhero").string(), "--headless", "--frames", "20",
                                   "--scene", "Gameplay 1", "--data-dir", (dir / "data").string()},
                                  dir / "cwd");
    EXPECT_EQ(played.exit_code, 0) << played.output;
    EXPECT_NE(played.output.find("monsterhero started in scene \"Gameplay 1\""), std::string::npos)
        << played.output;

    // Without any content reachable the game says where it looked.
    fs::remove_all(moved / "share");
    const ProgramRun lost = run({(moved / "bin" / "monsterhero").string(), "--headless", "--frames", "1",
                                 "--data-dir", (dir / "data").string()},
                                dir / "cwd");
    EXPECT_EQ(lost.exit_code, 2) << lost.output;
    EXPECT_NE(lost.output.find("content was not found"), std::string::npos) << lost.output;
}
