// The settings reader: the bytes as the player's file over the shipped defaults (then read back
// through every accessor and saved), and as a defaults file of its own.
#include "tools/fuzz/FuzzSupport.h"

#include "platform/app/Settings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init_game();
    return 0;
}

namespace {
/// Reads every value of the effective settings through the typed accessors.
void read_all(const nlohmann::json& node, const std::string& pointer) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) read_all(value, pointer + "/" + key);
        return;
    }
    (void)Settings::get_float(pointer);
    (void)Settings::get_int(pointer);
    (void)Settings::get_bool(pointer);
    (void)Settings::get_string(pointer);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path defaults = fuzz::assets() / "settings" / "defaults.json";
    const fs::path user = fuzz::write_input(data, size, "settings.json");
    std::error_code ec;
    fs::remove(fuzz::scratch() / "settings.json.broken", ec);
    if (Settings::load(defaults, user)) {
        read_all(Settings::all(), "");
        const std::string text(reinterpret_cast<const char*>(data), size);
        // The input's own text as a pointer: malformed pointers must come back as the fallback.
        (void)Settings::get_int(text);
        (void)Settings::section(text);
        (void)Settings::restore_default(text);
        (void)Settings::save();
    }
    Settings::reset();

    const fs::path own_defaults = fuzz::write_input(data, size, "defaults.json");
    const fs::path fresh_user = fuzz::scratch() / "fresh_settings.json";
    fs::remove(fresh_user, ec);
    if (Settings::load(own_defaults, fresh_user)) read_all(Settings::all(), "");
    Settings::reset();
    return 0;
}
