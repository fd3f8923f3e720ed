// A headless world for the core tests: a running scene, an engine stepping fixed 1/60 s frames,
// and a component that writes down every hook it hears.
#pragma once

#include "platform/app/Log.h"
#include "platform/core/Behaviour.h"
#include "platform/core/CoreStatics.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// Every hook appends "<label>.<hook>" to one shared journal.
class Recorder : public Behaviour<Recorder> {
  public:
    // One list for every Recorder, so the order of entries shows the order of hooks across
    // objects. It outlives a single test, which is why SetUp clears it.
    static inline std::vector<std::string> journal;
    /// The label the next Recorder gets (set before add_component, so that awake is labelled).
    static inline std::string next_label = "r";
    // Read while the component is being constructed, so changing next_label later does not rename
    // this one.
    std::string label = next_label;
    int calls = 0;
    Ref<GameObject> target;

    // Describing "label" and "target" lets template JSON set them and lets a clone carry them
    // over; `calls` is not described.
    static void describe(Describe<Recorder>& d) {
        d.field("label", &Recorder::label)
            .field("target", &Recorder::target)
            .method("Ping", &Recorder::Ping)
            .method("Touch", &Recorder::Touch);
    }
    void Ping() {
        ++calls;
        journal.push_back(label + ".Ping");
    }
    /// Dereferences `target`: throws when it is gone.
    void Touch() { journal.push_back(label + ".Touch:" + target->name()); }
    void awake() override { journal.push_back(label + ".awake"); }
    void on_enable() override { journal.push_back(label + ".on_enable"); }
    void on_disable() override { journal.push_back(label + ".on_disable"); }
    void start() override { journal.push_back(label + ".start"); }
    void update() override { journal.push_back(label + ".update"); }
    void fixed_update() override { journal.push_back(label + ".fixed_update"); }
    void late_update() override { journal.push_back(label + ".late_update"); }
    void on_destroy() override { journal.push_back(label + ".on_destroy"); }
};

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        register_core_statics();
        // Statics changed by an earlier test in the same process go back to their starting state
        // before the engine and the scene are made.
        StaticRegistry::reset_all();
        Log::set_echo(false);
        Recorder::journal.clear();
        TypeRegistry::add<Recorder>();
        engine_ = std::make_unique<Engine>();
        // The manager takes over the scene, and scene_ merely points to it. A test that starts
        // another scene must use SceneManager::active_scene(), since scene() still returns this
        // one.
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("test"));
    }
    void TearDown() override {
        // The engine goes first, so its destructor still meets the statics as the test left them.
        engine_.reset();
        StaticRegistry::reset_all();
    }
    Scene& scene() { return *scene_; }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine_->frame(dt);
    }
    static std::vector<std::string> take_journal() {
        std::vector<std::string> out;
        // The swap leaves the journal empty, so the next call returns just what happened after
        // this one.
        out.swap(Recorder::journal);
        return out;
    }
    /// Journal entries that are not every-frame hooks.
    static std::vector<std::string> take_events() {
        std::vector<std::string> out;
        for (auto& e : Recorder::journal) {
            // ".update" does not match "r.late_update", where an underscore precedes "update", so
            // each of the three hooks needs its own search.
            if (e.find(".update") == std::string::npos && e.find(".fixed_update") == std::string::npos &&
                e.find(".late_update") == std::string::npos) {
                out.push_back(e);
            }
        }
        // The skipped per-frame entries are discarded too, so a later take_journal will not find
        // them.
        Recorder::journal.clear();
        return out;
    }
    // Sets the label for one construction and then restores "r", so a Recorder added directly
    // afterwards gets the default.
    static Recorder& add_recorder(GameObject& g, std::string label) {
        Recorder::next_label = std::move(label);
        Recorder& r = g.add_component<Recorder>();
        Recorder::next_label = "r";
        return r;
    }

    std::unique_ptr<Engine> engine_;
    Scene* scene_ = nullptr;
};
