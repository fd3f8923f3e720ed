// The game executable: parses the command line and runs the game.
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/SceneChecker.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--check")
        return SceneChecker::main(std::vector<std::string>(argv + 2, argv + argc));
    CommandLine options;
    std::string error;
    if (!options.parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::fprintf(stderr, "error: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("monsterhero 0.1.0");
        return 0;
    }
    GameApp app(std::move(options));
    return app.run();
}
