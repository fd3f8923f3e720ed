// One reset of every engine static: after a run has changed each of them, reset_all() gives a
// fresh process's state back, without each test listing what to reset.
#include "platform/ads/AdNetworks.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/input/VirtualInput.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/DebugDraw.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

// Walks a table in which each row pairs a change to some engine static with a check that the fresh
// value is back. The loop makes the change, expects the check to fail, resets everything and
// expects it to pass. Registration comes before the first reset, and the reference random value is
// drawn before the table is built.
TEST(StaticsReset, ResetAllRestoresEveryEngineStatic) {
    register_platform_statics();
    StaticRegistry::reset_all();
    Log::set_echo(false);
    // Drawing a value moves the source on, so another reset follows. The random row later compares
    // its own first draw after a reset with this number.
    const float fresh_random = Random::value();
    StaticRegistry::reset_all();
    TempDir dir;
    const DesktopAdConfig ads;
    struct Case {
        const char* what;
        std::function<void()> change;
        // Called twice for each row, before and after the reset. The random row's check draws a
        // value itself, which does no harm because a reset falls between the two calls.
        std::function<bool()> fresh;
    };
    const std::vector<Case> cases = {
        {"running scene", [] { SceneManager::start_scene(std::make_unique<Scene>("old")); },
         [] { return SceneManager::active_scene() == nullptr; }},
        {"time scale", [] { Time::set_time_scale(0.0f); }, [] { return Time::time_scale() == 1.0f; }},
        {"random source", [] { Random::seed(99); }, [&] { return Random::value() == fresh_random; }},
        {"asset root", [] { AssetLibrary::set_root("/elsewhere"); },
         [] { return AssetLibrary::root() == std::filesystem::path("assets"); }},
        {"held button and axis",
         [] {
             // Two statics share this row. Its check needs both at rest, so it passes after the
             // reset only if neither is left over.
             VirtualInput::set_button("Jump", true);
             VirtualInput::set_axis("Horizontal", 1.0f);
         },
         [] { return !VirtualInput::button("Jump") && VirtualInput::axis("Horizontal") == 0.0f; }},
        {"layer collisions", [] { CollisionMatrix::set(8, 9, false); },
         [] { return CollisionMatrix::collides(8, 9); }},
        {"debug lines", [] { DebugDraw::line(Vec3(0.0f), Vec3(1.0f)); },
         [] { return DebugDraw::lines().empty(); }},
        {"stored preferences",
         [&] {
             // The store is opened in the scratch folder, so the 5 is written there. The check
             // reads with a default of -1, which tells a missing key from a stored one.
             Prefs::open(dir.path());
             Prefs::set_int("Tank1", 5);
         },
         [] { return Prefs::get_int("Tank1", -1) == -1; }},
        {"installed ad networks",
         [&] {
             AdNetworks::install(std::make_unique<DesktopMobileAds>(ads),
                                 std::make_unique<DesktopVideoAds>(ads));
             // This call gives the network something to record, because the check looks for an
             // empty call list.
             AdNetworks::mobile().initialize("app");
         },
         [] {
             // A fresh process's stand-in has heard nothing yet.
             auto* mobile = dynamic_cast<DesktopMobileAds*>(&AdNetworks::mobile());
             return mobile && mobile->calls().empty();
         }},
        {"recent log lines", [] { Log::warning("left over"); },
         [] { return !Log::contains("warning: left over"); }},
    };
    for (const Case& c : cases) {
        c.change();
        // Guards the table itself: a change with no effect would let the check after the reset
        // pass without proving anything.
        EXPECT_FALSE(c.fresh()) << c.what << ": the change took";
        StaticRegistry::reset_all();
        EXPECT_TRUE(c.fresh()) << c.what;
    }
}
