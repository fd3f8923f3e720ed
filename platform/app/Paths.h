// Where the game keeps its files: saves in the data folder, settings in the config folder and
// logs in the state folder, each the place players expect on their platform.
#pragma once

#include <filesystem>
#include <optional>

class Paths {
  public:
    /// Name of the game's own folder inside each base folder.
    static constexpr const char* k_app_folder = "monsterhero";

    /// Chooses the three folders and creates them. With `override_dir` (the --data-dir option)
    /// all three are that folder. On Linux the bases follow the XDG rules: $XDG_DATA_HOME,
    /// $XDG_CONFIG_HOME and $XDG_STATE_HOME when set to an absolute path, otherwise
    /// ~/.local/share, ~/.config and ~/.local/state. Elsewhere the data folder is SDL's
    /// preference folder and the other two are the same folder. False (with a warning) when a
    /// folder cannot be created; the paths are set all the same. May be called again.
    static bool init(const std::optional<std::filesystem::path>& override_dir = std::nullopt);

    /// Saves: the preference store. These three run init() with no override if it has not run.
    static const std::filesystem::path& data_dir();
    /// The player-editable settings file.
    static const std::filesystem::path& config_dir();
    /// The log file.
    static const std::filesystem::path& state_dir();
};
