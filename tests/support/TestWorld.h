// The one headless world of the game tests: every engine and game static back to a fresh
// process's value (StaticRegistry::reset_all), every component type registered, a content
// folder, and an engine stepping fixed frames, with helpers that run frames, seconds or until a
// condition holds.
//
//     TestWorld w;                                 // the shipped content
//     ASSERT_TRUE(w.load("district"));
//     w.run_for_seconds(2.0f);
#pragma once

#include "game/GameTypes.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/physics/CollisionMatrix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

/// Registers every type and static (once per process; the first registration records the
/// start values), then puts every static back. Log lines are kept from the console.
inline void reset_test_statics() {
    register_platform_types();
    register_game_types();
    StaticRegistry::reset_all();
    Log::set_echo(false);
    AssetLibrary::set_root(std::string(MH_SOURCE_DIR) + "/assets");
}

class TestWorld {
  public:
    /// A headless frame: the engine's fixed 1/60 s.
    static constexpr float k_frame = 1.0f / 60.0f;

    /// Fresh statics and an engine; `content_root` holds scenes/, templates/ and the assets.
    explicit TestWorld(const std::filesystem::path& content_root = std::string(MH_SOURCE_DIR) + "/assets") {
        reset_test_statics();
        AssetLibrary::set_root(content_root);
        LoadReport report;
        EXPECT_TRUE(SceneManager::set_content_root(content_root, report)) << report.text();
        // The content's collision matrix, as the game sets it at start.
        std::string layers_error;
        EXPECT_TRUE(CollisionMatrix::load_content(layers_error)) << layers_error;
        engine_ = std::make_unique<Engine>();
    }
    ~TestWorld() {
        engine_.reset();
        StaticRegistry::reset_all();
    }
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    /// Adds an engine system (input, audio, UI, ads...) and returns it.
    template <class S, class... A> S& add_system(A&&... args) {
        return static_cast<S&>(engine_->add_system(std::make_unique<S>(std::forward<A>(args)...)));
    }
    /// Loads a scene by name or number now; false (the report in the test's output) when refused.
    bool load(const std::string& scene) {
        LoadReport report;
        const bool ok = SceneManager::load_now(scene, report);
        EXPECT_TRUE(ok) << report.text();
        return ok;
    }

    void frame(float dt = k_frame) { engine_->frame(dt); }
    void frames(int n, float dt = k_frame) {
        for (int i = 0; i < n; ++i) engine_->frame(dt);
    }
    /// Whole frames of k_frame covering `seconds` of play.
    void run_for_seconds(float seconds) { frames(static_cast<int>(seconds / k_frame + 0.5f)); }
    /// Frames until `done` holds, at most `limit`; the number of frames run.
    template <class F> int frames_until(F done, int limit = 3000) {
        int n = 0;
        while (!done() && n < limit) {
            engine_->frame(k_frame);
            ++n;
        }
        return n;
    }

    Engine& engine() { return *engine_; }
    Scene& scene() const { return *SceneManager::active_scene(); }

  private:
    std::unique_ptr<Engine> engine_;
};
