/*
 * Hands StaticRegistry one named reset callback for each piece of core static state; nothing is
 * reset at this point, as the work sits in the lambdas, which run when the registry calls them.
 */
#include "platform/core/CoreStatics.h"

#include "platform/app/App.h"
#include "platform/app/Log.h"
#include "platform/app/Settings.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"

void register_core_statics() {
    // In reset order: the running scenes go first (their destroy hooks may still use the rest).
    StaticRegistry::add_reset("SceneManager", [] { SceneManager::reset(); });
    StaticRegistry::add_reset("TemplateLibrary", [] { TemplateLibrary::clear(); });
    StaticRegistry::add_reset("AssetLibrary", [] {
        AssetLibrary::clear();
        // The root folder is state too: setting it back to "assets" keeps a folder chosen earlier
        // from serving later loads.
        AssetLibrary::set_root("assets");
    });
    StaticRegistry::add_reset("Time", [] { Time::reset(); });
    StaticRegistry::add_reset("Random", [] { Random::reset(); });
    StaticRegistry::add_reset("Settings", [] { Settings::reset(); });
    StaticRegistry::add_reset("App", [] { App::reset(); });
    StaticRegistry::add_reset("Log.recent", [] { Log::clear_recent(); });
}
