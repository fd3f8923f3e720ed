// Animation controllers and clips: the bytes as a controller file and as a clip file; what loads
// is then sampled across (and beyond) its length as playback would.
#include "tools/fuzz/FuzzSupport.h"

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/JsonReader.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::init_game();
    return 0;
}

namespace {
void sample(const AnimationClip& clip) {
    for (float t : {-1.0f, 0.0f, 0.37f, 1.0f, 2.5f}) {
        (void)clip.root_at(t * clip.length);
        (void)clip.root_accumulated(t, clip.loop);
        for (const JointTrack& track : clip.tracks) {
            (void)AnimationClip::sample_rotation(track.rotations, t * clip.length);
            (void)AnimationClip::sample_position(track.positions, t * clip.length);
        }
    }
}

/// The asset library's own guard: a reader meeting a value it did not expect refuses the asset.
template <class T> std::shared_ptr<T> load(const std::filesystem::path& file) {
    std::string error;
    try {
        return T::load_asset(file, error);
    } catch (const std::exception& e) {
        (void)JsonReader::reason(e);
        return nullptr;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::write_input(data, size, "anim.json");
    if (auto controller = load<AnimatorController>(file)) {
        for (const auto& clip : controller->clips) {
            if (clip) sample(*clip);
        }
        for (const AnimatorLayer& layer : controller->layers) (void)controller->layer_index(layer.name);
    }
    if (auto clip = load<AnimationClip>(file)) sample(*clip);
    return 0;
}
