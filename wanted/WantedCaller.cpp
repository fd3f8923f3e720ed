#include "wanted/WantedCaller.h"

#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "wanted/WantedStarsManager.h"

namespace {
// The scene (and its load) last warned about a missing meter: one warning per loaded scene.
const Scene* warned_scene = nullptr;
std::uint64_t warned_load = 0;
} // namespace

void WantedCaller::CallWanted() {
    if (!WantedStarsManager::instance) {
        // A scene without a meter (a test range, a menu backdrop) still lets things blow up; the
        // points have nowhere to go.
        if (warned_scene != &scene() || warned_load != SceneManager::load_count()) {
            warned_scene = &scene();
            warned_load = SceneManager::load_count();
            Log::warning("WantedCaller: no WantedStarsManager in scene '" + scene().name() + "'; the " +
                         std::to_string(static_cast<int>(wantedValue)) + " points of '" +
                         game_object().name() + "' are not counted");
        }
        return;
    }
    WantedStarsManager::instance->AddWantedValue(wantedValue);
}
