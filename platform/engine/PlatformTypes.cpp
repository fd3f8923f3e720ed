/*
 * Fills TypeRegistry with the engine's component types and StaticRegistry with its static state,
 * both through one call to register_platform_types(), which ends with the statics. Each static of
 * the engine's own is given as three functions: one reads it as JSON, one writes it from JSON and
 * returns false for a value it refuses, and one puts it back to its starting value.
 */
#include "platform/engine/PlatformTypes.h"

#include "platform/ads/AdStatics.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Random.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/Spinner.h"
#include "platform/engine/TemplateSpawner.h"
#include "platform/kits/KitsTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/prefs/PrefsStatics.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

void register_platform_types() {
    TypeRegistry::add<Spinner>();
    TypeRegistry::add<TemplateSpawner>();
    register_anim_types();
    register_audio_types();
    register_ui_types();
    register_physics_types();
    register_nav_types();
    register_render_types();
    register_kits_camera_types();
    register_kits_weapon_types();
    register_kits_vehicle_types();
    register_kits_effect_types();
    register_kits_ragdoll_types();
    register_platform_statics();
}

// The engine's own static state that a run's outcome depends on, so that checksums, scripts and
// tests see it (and StaticRegistry::reset_all puts it back) like the game's statics.
void register_engine_statics() {
    // The reset function holds the generator state copied when this line runs, not a fixed seed.
    // Registering after numbers have been drawn would make that later state the one a reset
    // returns to.
    StaticRegistry::add_view(
        "Random.state",
        [] {
            nlohmann::json out = nlohmann::json::array();
            for (std::uint64_t word : Random::state()) out.push_back(word);
            return out;
        },
        [](const nlohmann::json& j) {
            // The words are gathered in a local state and applied together, so a bad third word
            // leaves the generator as it was. Signed or fractional numbers are refused.
            if (!j.is_array() || j.size() != 4) return false;
            Random::State state{};
            for (std::size_t i = 0; i < 4; ++i) {
                if (!j[i].is_number_unsigned()) return false;
                state[i] = j[i].get<std::uint64_t>();
            }
            Random::set_state(state);
            return true;
        },
        [start = Random::state()] { Random::set_state(start); });
    StaticRegistry::add_view(
        "Time.time_scale", [] { return nlohmann::json(Time::time_scale()); },
        [](const nlohmann::json& j) {
            // Whole numbers pass as well as fractions: 2 and 0.5 are both accepted, the text "2"
            // is not.
            if (!j.is_number()) return false;
            Time::set_time_scale(j.get<float>());
            return true;
        },
        [] { Time::set_time_scale(1.0f); });
}

void register_platform_statics() {
    // Each library registers its own statics; the core's come first through each of them.
    register_physics_statics();
    register_ui_statics();
    register_prefs_statics();
    register_ad_statics();
    register_engine_statics();
}
