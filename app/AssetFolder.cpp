/*
 * Finds the content folder by probing a few candidates in turn for a scene list, unless the caller
 * names one, which is returned unchecked.
 */
#include "app/AssetFolder.h"

#include <SDL.h>

#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> AssetFolder::candidates() {
    std::vector<fs::path> out;
    // The executable sits in <prefix>/bin; its content in <prefix>/share/monsterhero/assets.
    if (char* base = SDL_GetBasePath()) {
        // "/opt/game/bin/" loses its last separator here, so the parent_path() below gives
        // "/opt/game".
        const fs::path bin = fs::path(base).parent_path(); // SDL ends the folder with a separator
        SDL_free(base);
        out.push_back((bin.parent_path() / k_installed_below_prefix).lexically_normal());
    }
    out.push_back("assets");
    out.push_back(fs::path(MH_INSTALL_PREFIX) / k_installed_below_prefix);
    return out;
}

std::optional<fs::path> AssetFolder::find(const std::string& given, std::string& tried) {
    if (!given.empty()) return fs::path(given);
    tried.clear();
    for (const fs::path& folder : candidates()) {
        std::error_code ec;
        // With an error code, an unreadable folder counts as no match instead of throwing.
        if (fs::is_regular_file(folder / "scenes" / "index.json", ec)) return folder;
        tried += (tried.empty() ? "" : ", ") + folder.string();
    }
    return std::nullopt;
}
