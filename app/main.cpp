// The game executable: parses the command line and runs the game.
#include "app/BrowserLoop.h"
#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/NavMeshBaker.h"
#include "app/SceneChecker.h"
#include "game/GameTypes.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Two tool switches are looked for in the raw arguments before normal parsing, and each hands the
// remaining arguments to its own entry point. Otherwise the parsed options either print some
// information and exit with 0, or start the game; a bad command line exits with 2.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // The switch may stand anywhere. It is tested first, so with both switches given the checker
    // runs and still receives "--bake-navmesh" among its arguments.
    if (const auto check = std::find(args.begin(), args.end(), "--check"); check != args.end()) {
        args.erase(check);
        return SceneChecker::main(args);
    }
    if (const auto bake = std::find(args.begin(), args.end(), "--bake-navmesh"); bake != args.end()) {
        args.erase(bake);
        return NavMeshBaker::main(args);
    }
    CommandLine options;
    std::string error;
    if (!options.parse(args, error)) {
        std::fprintf(stderr, "error: %s\n%s", error.c_str(), CommandLine::usage());
        return 2;
    }
    // This runs before the help test, so a level above the last known index gives exit code 2 even
    // when help is also requested.
    if (options.level && *options.level > last_known_level_index()) {
        std::fprintf(stderr, "error: --level needs a level index the game knows (0-%d), not %d\n%s",
                     last_known_level_index(), *options.level, CommandLine::usage());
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
    if (options.list_types) {
        std::fputs(GameApp::type_listing().c_str(), stdout);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    // The page must get control back every frame: the loop runs from the browser's callbacks.
    auto app = std::make_unique<GameApp>(std::move(options));
    if (!app->begin()) return app->exit_code();
    // Ownership moves to the loop because main returns right away, and an app still owned here
    // would be destroyed then.
    BrowserLoop::start(std::move(app));
    return 0;
#else
    GameApp app(std::move(options));
    return app.run();
#endif
}
