// The input-recording reader: a file is a recording this build replays or is refused; what loads
// is replayed frame by frame into a headless input system.
#include "tools/fuzz/FuzzSupport.h"

#include "platform/engine/InputReplay.h"
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init_game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::write_input(data, size, "input.rec");
    InputReplay replay;
    std::string error;
    if (!replay.load(file.string(), error)) return 0;
    // The header as a replay starts from it.
    const nlohmann::json& h = replay.header();
    (void)h.value("scene", std::string("0"));
    (void)h.value("settings", nlohmann::json::object()).dump();
    const nlohmann::json prefs = h.value("prefs", nlohmann::json::object());
    for (const auto& [key, value] : prefs.items()) {
        if (value.is_number_integer()) (void)key.size();
    }
    (void)replay.actions();
    InputSystem input(false);
    // Recordings may claim any length; replay the first frames only.
    const std::int64_t frames = std::min<std::int64_t>(replay.frames(), 64);
    for (std::int64_t f = 1; f <= frames; ++f) {
        (void)replay.frame_duration(f);
    }
    replay.feed(input);
    return 0;
}
