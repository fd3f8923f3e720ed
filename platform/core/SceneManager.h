// The scene list and the one running scene: loading by number or name at the end of the frame,
// and background loading that keeps the old scene running meanwhile.
#pragma once

#include "platform/core/AsyncLoad.h"
#include "platform/core/LoadReport.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class EngineSystem;

class SceneManager {
  public:
    /// Reads <root>/scenes/index.json (the numbered scene list). False with problems in `report`.
    static bool set_content_root(const std::filesystem::path& root, LoadReport& report);
    static int scene_count() { return static_cast<int>(names_.size()); }
    /// Name of a listed scene, or "" for an unknown number.
    static std::string scene_name(int index);
    /// Number of a listed scene, or -1.
    static int index_of(std::string_view name);
    /// True if a scene of that name (listed or not) has a file.
    static bool exists(std::string_view name);

    static Scene* active_scene() { return active_.get(); }
    static int active_scene_index();
    static std::string active_scene_name();

    /// Replaces the running scene at the end of this frame.
    static void load_scene(int index);
    static void load_scene(std::string_view name);
    /// Loads in the background over the next frames; the old scene runs until the new one is
    /// ready (and allowed to activate).
    static std::shared_ptr<AsyncLoad> load_scene_async(int index);
    static std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
    /// The background load in progress (for loading screens), or null.
    static std::shared_ptr<AsyncLoad> current_async() { return async_op_; }

    // [Engine side]
    /// Loads and starts a scene at once (start-up). False with the problems in `report`.
    static bool load_now(std::string_view name_or_number, LoadReport& report);
    /// Makes a scene built in code the running one (tests, tools): the old one is unloaded.
    static Scene& start_scene(std::unique_ptr<Scene> scene);
    /// Step 7 of the frame: carries out a requested load, advances a background one.
    static void end_of_frame();
    /// The report of the last load that was refused during play (null if none). The game exits
    /// on it: a scene with broken content never runs.
    static const LoadReport* failure() { return failure_ ? failure_.get() : nullptr; }
    /// Scenes started so far (reloads included).
    static std::uint64_t load_count() { return load_count_; }
    /// Systems told when a new scene starts (renderer, input, audio).
    static void add_listener(EngineSystem* system);
    static void remove_listener(EngineSystem* system);
    /// Unloads the running scene (its destroy hooks run).
    static void unload();
    /// Back to no scene, no list, no requests (tests).
    static void reset();

  private:
    static std::string resolve_name(std::string_view name_or_number, bool& ok);
    static LoadProblem why_not_loadable(std::string_view name_or_number);
    static std::filesystem::path file_of(std::string_view name);
    static void activate(std::unique_ptr<Scene> scene);
    static void request(std::string name, bool async, std::shared_ptr<AsyncLoad> op);

    static inline std::filesystem::path root_;
    static inline std::vector<std::string> names_;
    static inline std::unique_ptr<Scene> active_;
    static inline std::optional<std::string> pending_; // a load requested for the end of the frame
    static inline std::unique_ptr<SceneLoader> async_job_;
    static inline std::shared_ptr<AsyncLoad> async_op_;
    static inline std::unique_ptr<LoadReport> failure_;
    static inline std::uint64_t load_count_ = 0;
    static inline std::vector<EngineSystem*> listeners_;
};
