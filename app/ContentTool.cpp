/*
 * Turns a content tool's arguments into either an exit code or a content folder, which
 * open_content then opens once the platform and game types are registered.
 */
#include "app/ContentTool.h"

#include "game/GameTypes.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/LoadReport.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/PlatformTypes.h"

#include <cstdio>

std::optional<int> ContentTool::read_args(const std::vector<std::string>& args, const char* flag,
                                          const char* usage, std::filesystem::path& assets) {
    assets = "assets";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A trailing --assets with no folder after it fails this test and ends in the error below,
        // exit code 2. When the option is repeated, the last folder wins.
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            std::puts(usage);
            return 0;
        } else {
            std::fprintf(stderr, "error: %s takes only --assets DIR, not \"%s\"\n", flag, args[i].c_str());
            return 2;
        }
    }
    return std::nullopt;
}

bool ContentTool::open_content(const std::filesystem::path& assets) {
    Log::set_echo(false);
    register_platform_types();
    register_game_types();
    AssetLibrary::set_root(assets);
    LoadReport setup;
    // The report is printed only on failure; anything it holds after a successful open is dropped.
    if (!SceneManager::set_content_root(assets, setup)) {
        std::fprintf(stderr, "%s", setup.text().c_str());
        return false;
    }
    return true;
}
