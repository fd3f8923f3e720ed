// Choosing the data, config and state folders per platform.
#include "platform/app/Paths.h"

#include "platform/app/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <system_error>

#if defined(__linux__) && !defined(__ANDROID__)
#define MH_XDG_FOLDERS 1
#include <pwd.h>
#include <unistd.h>
#include <vector>
#endif

namespace fs = std::filesystem;

namespace {

struct Folders {
    fs::path data;
    fs::path config;
    fs::path state;
    bool ready = false;
};

Folders& folders() {
    static Folders f;
    return f;
}

// "/a/b/" has an empty last component after normalising, so its parent "/a/b" is taken; a bare
// root is left as it is.
fs::path without_trailing_separator(const fs::path& path) {
    fs::path p = path.lexically_normal();
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

#ifdef MH_XDG_FOLDERS
// An XDG variable counts only when it holds an absolute path; empty or relative values are to
// be ignored. (SDL takes any value as it is, even an empty one.)
const char* usable_xdg(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value && fs::path(value).is_absolute() ? value : nullptr;
}

// Tries $HOME, then the user database, then the working directory, so a caller gets some base even
// in a stripped environment.
fs::path home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home && fs::path(home).is_absolute()) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit. pw_dir points into this buffer, so it is
    // turned into a path before the buffer goes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        fs::path(found->pw_dir).is_absolute())
        return found->pw_dir;
    std::error_code ec;
    return fs::current_path(ec);
}

fs::path xdg_folder(const char* variable, const char* below_home) {
    if (const char* base = usable_xdg(variable)) return fs::path(base) / Paths::k_app_folder;
    return home_dir() / below_home / Paths::k_app_folder;
}
#endif

// An empty result means that SDL has no usable absolute folder; init() then chooses a fallback.
fs::path sdl_pref_path() {
#ifdef MH_XDG_FOLDERS
    // SDL would create a folder under an empty or relative $XDG_DATA_HOME; those are ours to ignore.
    if (std::getenv("XDG_DATA_HOME") && !usable_xdg("XDG_DATA_HOME")) return {};
#endif
    char* pref = SDL_GetPrefPath("", Paths::k_app_folder);
    if (!pref) return {};
    fs::path result = without_trailing_separator(pref);
    SDL_free(pref);
    return result.is_absolute() ? result : fs::path();
}

bool create(const fs::path& folder, const char* role) {
    std::error_code ec;
    // A folder that already exists is no error here, which lets init() run again.
    fs::create_directories(folder, ec);
    if (ec) {
        Log::warning(std::string("cannot create the ") + role + " folder " + folder.string() + ": " +
                     ec.message());
        return false;
    }
    return true;
}

} // namespace

bool Paths::init(const std::optional<fs::path>& override_dir) {
    Folders& f = folders();
    if (override_dir) {
        std::error_code ec;
        // Made absolute so that a later change of working directory does not move the folders; if
        // that fails, the path is used as given.
        const fs::path absolute = fs::absolute(*override_dir, ec);
        f.data = f.config = f.state = without_trailing_separator(ec ? *override_dir : absolute);
    } else {
        f.data = sdl_pref_path();
#ifdef MH_XDG_FOLDERS
        if (f.data.empty()) f.data = xdg_folder("XDG_DATA_HOME", ".local/share");
        f.config = xdg_folder("XDG_CONFIG_HOME", ".config");
        f.state = xdg_folder("XDG_STATE_HOME", ".local/state");
#else
        if (f.data.empty()) {
            std::error_code ec;
            f.data = fs::current_path(ec) / k_app_folder;
        }
        f.config = f.state = f.data;
#endif
    }
    // Set whether or not the folders can be created, so the getters do not run init() again after
    // a failure.
    f.ready = true;
    // Each result is stored before they are combined: chaining the calls with && would skip the
    // remaining folders after the first failure.
    const bool data_ok = create(f.data, "data");
    const bool config_ok = create(f.config, "config");
    const bool state_ok = create(f.state, "state");
    return data_ok && config_ok && state_ok;
}

const fs::path& Paths::data_dir() {
    // The reference is to shared state, so a later init() changes the path seen through it.
    if (!folders().ready) init();
    return folders().data;
}

const fs::path& Paths::config_dir() {
    if (!folders().ready) init();
    return folders().config;
}

const fs::path& Paths::state_dir() {
    if (!folders().ready) init();
    return folders().state;
}
