// Where the game's content is: the folder given on the command line, else the one installed
// with the game (found from the executable's own place, so an installed tree can be moved),
// else ./assets (a source checkout), else the configured install folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct AssetFolder {
    /// Name of the game's folder below the data folder of an install ("share/monsterhero").
    static constexpr const char* k_installed_below_prefix = MH_INSTALL_DATA_SUBDIR "/assets";

    /// The content folder to use: `given` as it is when set; else the first of `candidates()`
    /// that holds a scene list (scenes/index.json). None when nothing fits; `tried` then lists
    /// the places looked at, for the error message.
    static std::optional<std::filesystem::path> find(const std::string& given, std::string& tried);
    /// The places looked at without --assets, in order.
    static std::vector<std::filesystem::path> candidates();
};
