// Scene and template files: the bytes are read once as a scene and once as a template file loaded
// into a store of its own. Either read may refuse the file; neither may crash, leak or misbehave.
#include "tools/fuzz/FuzzSupport.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init_game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::write_input(data, size, "Fuzz.json");
    {
        SceneLoader loader(file, "Fuzz", -1);
        loader.run();
        std::unique_ptr<Scene> scene = loader.take_scene();
    }
    {
        Scene store("templates");
        SceneLoader loader(file, store);
        loader.run();
    }
    return 0;
}
