// The scripted-play parser: any text is either a checked script or refused with a line number.
#include "tools/fuzz/FuzzSupport.h"

#include "platform/engine/ScriptRunner.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init_game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptRunner runner;
    std::string error;
    if (runner.load_text(text, error)) {
        // What parsed must pass the same checks when handed over as actions (a replay does).
        ScriptRunner again;
        std::string again_error;
        if (!again.load_actions(runner.actions(), again_error)) __builtin_trap();
    }
    return 0;
}
