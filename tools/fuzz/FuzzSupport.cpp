/*
 * Keeps two process-wide paths for the harnesses, the content folder and a scratch folder.
 * init_game() fixes the first and stops the process if the scene manager refuses it. The second is
 * made on the first call of scratch(), usually through write_input().
 */
#include "tools/fuzz/FuzzSupport.h"

#include "game/GameTypes.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/LoadReport.h"
#include "platform/core/SceneManager.h"
#include "platform/engine/PlatformTypes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace fuzz {
namespace {
fs::path g_assets;
fs::path g_scratch;

void remove_scratch() {
    std::error_code ec;
    fs::remove_all(g_scratch, ec);
}
} // namespace

void init_game() {
    Log::set_echo(false);
    register_platform_types();
    register_game_types();
    const char* env = std::getenv("MH_FUZZ_ASSETS");
    g_assets = env && *env ? fs::path(env) : fs::path(MH_SOURCE_DIR) / "assets";
    AssetLibrary::set_root(g_assets);
    LoadReport setup;
    if (!SceneManager::set_content_root(g_assets, setup)) {
        std::fprintf(stderr, "fuzz: no content folder at %s\n%s", g_assets.c_str(), setup.text().c_str());
        std::abort();
    }
}

const fs::path& assets() {
    return g_assets;
}

const fs::path& scratch() {
    // An empty path means the folder is not made yet, so the choice, the creation and the exit
    // handler happen once.
    if (g_scratch.empty()) {
        // Every input is written to a file: in memory where the machine has a memory file
        // system, so that a busy disk does not set the pace.
        std::error_code ec;
        const char* env = std::getenv("MH_FUZZ_SCRATCH");
        fs::path base = env && *env ? fs::path(env) : fs::path("/dev/shm");
        if (!fs::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
            base = fs::temp_directory_path();
        // The process id keeps harnesses running side by side from overwriting or removing each
        // other's files.
        g_scratch = base / ("mh_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(g_scratch);
        std::atexit(remove_scratch);
    }
    return g_scratch;
}

fs::path write_input(const std::uint8_t* data, std::size_t size, const std::string& name) {
    const fs::path path = scratch() / name;
    // Truncation drops the tail of a longer earlier input of the same name. The stream closes on
    // return, before the caller opens the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace fuzz
