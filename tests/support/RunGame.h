// Runs the game executable as a player's shell would, capturing its exit code and output.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct GameRun {
    int exit_code = -1;
    std::string output; // stdout and stderr together
};

/// Runs the built game with these arguments (no shell involved) and waits for it.
GameRun run_game(const std::vector<std::string>& args);
/// Where and how a program runs: its working folder (empty: this process's) and extra
/// environment variables set in the child only.
struct RunPlace {
    std::filesystem::path cwd;
    std::vector<std::pair<std::string, std::string>> env;
};

/// Runs a program found on PATH (argv[0]) with its arguments, no shell involved.
GameRun run_command(const std::vector<std::string>& argv, const RunPlace& place = {});

/// A fresh content folder with the repository's settings defaults and a scene list, removed
/// when the object goes.
class ContentDir {
  public:
    explicit ContentDir(const std::string& tag);
    ~ContentDir();
    const std::filesystem::path& path() const { return dir_; }
    void write(const std::string& relative, const std::string& text) const;

  private:
    std::filesystem::path dir_;
};
