// The game executable: parses the command line and runs the game.
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/SceneChecker.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const auto check = std::find(args.begin(), args.end(), "--check"); check != args.end()) {
        args.erase(check);
        return SceneChecker::main(args);
    }
    CommandLine options;
    std::string error;
    if (!options.parse(args, error)) {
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
