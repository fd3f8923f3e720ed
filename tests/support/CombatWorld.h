// A headless world for the combat tests: one running scene built in code, silent audio that
// records what played, fresh game statics, and frames of 1/60 s.
#pragma once

#include "damage/DamageManager.h"
#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "flow/GlobalScripts.h"
#include "game/GameTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/kits/KitsTypes.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"
#include "wanted/WantedStarsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Builds a playable scene without content files and steps it by hand. The constructor resets
// shared statics, registers the component types, then creates the engine, its silent audio system
// and the scene, in that order. Tests add objects through the helpers, advance time with the frame
// helpers, then read component state or the recorded clips. Because the statics are shared by the
// whole process, only one world should exist at a time.
class CombatWorld {
  public:
    static constexpr float k_frame = 1.0f / 60.0f;

    // Everything static goes back to its start state before the engine and scene exist, so nothing
    // left by an earlier test reaches them.
    CombatWorld() {
        Log::set_echo(false);
        Log::clear_recent();
        Time::reset();
        SceneManager::reset();
        TemplateLibrary::clear();
        AssetLibrary::clear();
        AssetLibrary::set_root(std::string(MH_SOURCE_DIR) + "/assets");
        VirtualInput::reset();
        CollisionMatrix::reset();
        GlobalScripts::reset();
        GamePlay::reset_statics();
        GameManager::reset_statics();
        WantedStarsManager::reset_statics();
        register_physics_types();
        register_nav_types();
        register_anim_types();
        register_render_types();
        register_ui_types();
        register_audio_types();
        register_kits_camera_types();
        register_kits_weapon_types();
        register_game_types();
        engine_ = std::make_unique<Engine>();
        // The engine takes ownership; the reference it returns is kept so that tests can read the
        // play records.
        audio_ = &static_cast<AudioSystem&>(
            engine_->add_system(std::make_unique<AudioSystem>(AudioSystem::Output::Silent)));
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("combat test"));
        scene_->begin();
    }
    // The engine goes first, while the scene manager and templates are still in place. Statics not
    // reset here, such as those of GamePlay and GameManager, are reset by the next world's
    // constructor.
    ~CombatWorld() {
        engine_.reset();
        SceneManager::reset();
        TemplateLibrary::clear();
        CollisionMatrix::reset();
        VirtualInput::reset();
    }
    CombatWorld(const CombatWorld&) = delete;
    CombatWorld& operator=(const CombatWorld&) = delete;

    Scene& scene() const { return *scene_; }
    AudioSystem& audio() { return *audio_; }

    GameObject& object(const std::string& name, Vec3 position = Vec3(0.0f), GameObject* parent = nullptr) {
        GameObject& g = scene_->create_object(name, parent ? &parent->transform() : nullptr);
        g.transform().set_position(position);
        return g;
    }
    /// An object with a DamageManager of `hp` maximum hit points, started.
    DamageManager& damageable(const std::string& name, int hp = 100, const std::string& tag = "") {
        GameObject& g = object(name);
        if (!tag.empty()) g.set_tag(tag);
        DamageManager& d = g.add_component<DamageManager>();
        // Set before the first frame, so the component starts with this value. That frame advances
        // the whole world, so objects created earlier move on by 1/60 s too.
        d.HP = hp;
        frames(1);
        return d;
    }
    /// A short silent clip named `name`.
    static Asset<AudioClip> clip(const std::string& name) {
        Asset<AudioClip> a;
        a.path = name;
        a.data = std::make_shared<AudioClip>(name, std::vector<float>(64, 0.0f));
        return a;
    }
    /// Names of the clips played since the last call.
    std::vector<std::string> take_played() {
        std::vector<std::string> out;
        for (const PlayRecord& r : audio_->played()) out.push_back(r.clip);
        // Clearing here makes each call report only newer clips; the names are copied out first.
        audio_->clear_played();
        return out;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(k_frame);
    }
    /// Frames until `seconds` of game time have passed (to within one frame).
    void seconds(double s) {
        // The small margin absorbs rounding in the summed frame times: 0.05 s should take three
        // frames, not a fourth because the sum fell just short. There is no frame cap, so game
        // time must be running.
        const double until = Time::time() + s - 1e-6;
        while (Time::time() < until) engine_->frame(k_frame);
    }
    /// Frames until `done` holds (at most `limit`).
    template <class F> void frames_until(F done, int limit = 3000) {
        // The condition is tested before each frame, so none runs if it already holds. Reaching
        // the limit (3000 frames, 50 s) is silent; the caller must check the outcome.
        for (int n = 0; n < limit && !done(); ++n) engine_->frame(k_frame);
    }
    Engine& engine() { return *engine_; }

  private:
    std::unique_ptr<Engine> engine_;
    // Not owned: valid only while engine_ lives.
    AudioSystem* audio_ = nullptr;
    Scene* scene_ = nullptr;
};
