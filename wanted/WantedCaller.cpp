#include "wanted/WantedCaller.h"

#include "platform/app/Log.h"
#include "platform/core/OncePerScene.h"
#include "platform/core/Scene.h"
#include "wanted/WantedStarsManager.h"

namespace {
// A scene without a meter warns once per run.
OncePerScene no_meter_warning;
} // namespace

void WantedCaller::CallWanted() {
    if (!WantedStarsManager::instance) {
        // A scene without a meter (a test range, a menu backdrop) still lets things blow up; the
        // points have nowhere to go.
        if (no_meter_warning.first(scene())) {
            Log::warning("WantedCaller: no WantedStarsManager in scene '" + scene().name() + "'; the " +
                         std::to_string(static_cast<int>(wantedValue)) + " points of '" +
                         game_object().name() + "' are not counted");
        }
        return;
    }
    WantedStarsManager::instance->AddWantedValue(wantedValue);
}
