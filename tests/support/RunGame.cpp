/*
 * Starts programs as child processes, collects their output through one pipe, and builds the
 * content folders such runs can use. The parent reads to end of file before it waits for the exit
 * status.
 */
#include "tests/support/RunGame.h"

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

GameRun run_game(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {MH_GAME_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv);
}

GameRun run_command(const std::vector<std::string>& args, const RunPlace& place) {
    GameRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        if (!place.cwd.empty() && chdir(place.cwd.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : place.env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        // execvp wants writable char pointers, so they point into a copy that lives until the
        // exec.
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(copy[0].c_str(), argv.data());
        // Reached only if the exec failed; 127 is the shell's code for that.
        _exit(127);
    }
    // While the parent holds a write end, read never reports end of file.
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) run.output.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137, as in a shell.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

ContentDir::ContentDir(const std::string& tag) {
    // The process id keeps test programs running in parallel apart; within one process, tags must
    // differ.
    dir_ = std::filesystem::temp_directory_path() / ("mh_e2e_" + tag + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    std::filesystem::create_directories(dir_ / "settings");
    std::filesystem::copy_file(std::filesystem::path(MH_SOURCE_DIR) / "assets" / "settings" / "defaults.json",
                               dir_ / "settings" / "defaults.json");
    write("scenes/index.json", R"({"scenes": ["Start"]})");
}

ContentDir::~ContentDir() {
    std::filesystem::remove_all(dir_);
}

void ContentDir::write(const std::string& relative, const std::string& text) const {
    std::ofstream(dir_ / relative) << text;
}
