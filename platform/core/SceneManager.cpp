/*
 * Runs one scene at a time and swaps it for another between frames. A load request only records a
 * name in pending_ or sets up a SceneLoader in async_job_, and end_of_frame() does the work later;
 * load_now() and start_scene() skip that wait. Each path that succeeds ends in activate(), which
 * unloads the old scene before starting the new one. A refused load leaves the old scene running.
 * set_content_root() has to come before loading by name or number, because root_ and names_ decide
 * what can be found.
 */
#include "platform/core/SceneManager.h"

#include "platform/app/Excerpt.h"
#include "platform/app/Log.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>

bool SceneManager::set_content_root(const std::filesystem::path& root, LoadReport& report) {
    root_ = root;
    // Cleared before the file is opened, so a failed read leaves an empty list rather than the
    // previous root's scenes.
    names_.clear();
    const std::filesystem::path index = root / "scenes" / "index.json";
    std::ifstream in(index);
    if (!in) {
        report.add(LoadProblem{index.string(), "", "", "cannot open the scene list"});
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        report.add(LoadProblem{index.string(), "", "", std::string("malformed JSON: ") + e.what()});
        return false;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        report.add(
            LoadProblem{index.string(), "", "scenes", "expected {\"scenes\": [names in number order]}"});
        return false;
    }
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& n = j["scenes"][i];
        // A bad entry is reported and skipped, so one pass reports them all. It takes no number:
        // ["A", 5, "B"] gives B number 1.
        if (!n.is_string()) {
            report.add(LoadProblem{index.string(), "", "scenes[" + std::to_string(i) + "]",
                                   "expected a scene name"});
            continue;
        }
        names_.push_back(n.get<std::string>());
    }
    return report.ok();
}

std::string SceneManager::scene_name(int index) {
    if (index < 0 || index >= scene_count()) return "";
    return names_[static_cast<std::size_t>(index)];
}

// A name listed twice yields its first number. An unlisted scene gets -1, which the loads below
// pass on as its build index.
int SceneManager::index_of(std::string_view name) {
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

std::filesystem::path SceneManager::file_of(std::string_view name) {
    return root_ / "scenes" / (std::string(name) + ".json");
}

bool SceneManager::exists(std::string_view name) {
    // Names are joined onto the scenes folder by file_of(), so a slash or ".." could point outside
    // it.
    if (name.empty() || name.find('/') != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    std::error_code ec;
    return std::filesystem::exists(file_of(name), ec);
}

int SceneManager::active_scene_index() {
    return active_ ? active_->build_index() : -1;
}
std::string SceneManager::active_scene_name() {
    return active_ ? active_->name() : "";
}

std::string SceneManager::resolve_name(std::string_view name_or_number, bool& ok) {
    int number = -1;
    const auto [end, ec] =
        std::from_chars(name_or_number.data(), name_or_number.data() + name_or_number.size(), number);
    // Only text that is a number to its last character counts as one. With three scenes "2" gives
    // names_[2], "3" fails, and "2b" stops at the b and is looked up as a name.
    if (ec == std::errc() && end == name_or_number.data() + name_or_number.size()) {
        ok = number >= 0 && number < scene_count();
        return ok ? names_[static_cast<std::size_t>(number)] : std::string(name_or_number);
    }
    ok = exists(name_or_number);
    return std::string(name_or_number);
}

void SceneManager::request(std::string name, bool async, std::shared_ptr<AsyncLoad> op) {
    if (!exists(name)) {
        Log::error("Scene '" + name + "' cannot be loaded: it is not in the scene list and has no file");
        // The handle is finished at once, so a caller polling it does not wait for a load that
        // never started.
        if (op) {
            op->failed_ = true;
            op->done_ = true;
        }
        return;
    }
    if (async) {
        async_job_ = std::make_unique<SceneLoader>(file_of(name), name, index_of(name));
        async_op_ = std::move(op);
        // The latest request wins: a background load cancels a waiting immediate one, and an
        // immediate one makes end_of_frame() drop the background job.
        pending_.reset();
    } else {
        pending_ = std::move(name);
    }
}

void SceneManager::load_scene(int index) {
    if (index < 0 || index >= scene_count()) {
        Log::error("Scene number " + std::to_string(index) + " cannot be loaded: the list has " +
                   std::to_string(scene_count()) + " scenes");
        return;
    }
    request(names_[static_cast<std::size_t>(index)], false, nullptr);
}

void SceneManager::load_scene(std::string_view name) {
    request(std::string(name), false, nullptr);
}

std::shared_ptr<AsyncLoad> SceneManager::load_scene_async(int index) {
    // An unknown number gives the handle an empty name, and the caller still gets a non-null
    // handle, already marked failed and done.
    auto op = std::make_shared<AsyncLoad>(scene_name(index));
    if (index < 0 || index >= scene_count()) {
        Log::error("Scene number " + std::to_string(index) + " cannot be loaded");
        op->failed_ = true;
        op->done_ = true;
        return op;
    }
    request(names_[static_cast<std::size_t>(index)], true, op);
    return op;
}

std::shared_ptr<AsyncLoad> SceneManager::load_scene_async(std::string_view name) {
    auto op = std::make_shared<AsyncLoad>(std::string(name));
    request(std::string(name), true, op);
    return op;
}

// The scene must not be null, since begin() is called on it unchecked. It is made the active scene
// before begin(), and the listeners hear of it only after begin() has returned.
void SceneManager::activate(std::unique_ptr<Scene> scene) {
    // The old scene goes first, so its destroy hooks cannot undo what the new scene's creation
    // hooks set up (the singletons' static references).
    unload();
    active_ = std::move(scene);
    Scene::set_active(active_.get());
    ++load_count_;
    active_->begin();
    for (EngineSystem* s : listeners_) s->scene_started(*active_);
}

// Says why a start scene given on the command line cannot be loaded, pointing at what would work.
LoadProblem SceneManager::why_not_loadable(std::string_view name_or_number) {
    std::string listed;
    for (int i = 0; i < scene_count(); ++i) {
        listed += (listed.empty() ? "" : ", ") + std::to_string(i) + " \"" +
                  names_[static_cast<std::size_t>(i)] + "\"";
    }
    const std::string count = std::to_string(scene_count()) + (scene_count() == 1 ? " scene" : " scenes");
    const std::filesystem::path index = root_ / "scenes" / "index.json";
    int number = -1;
    const auto [end, ec] =
        std::from_chars(name_or_number.data(), name_or_number.data() + name_or_number.size(), number);
    // The error code is ignored here, unlike in resolve_name(). A number too large for int is
    // consumed to its end, so it is reported as an unlisted number instead of a missing file.
    const bool numeric = !name_or_number.empty() && end == name_or_number.data() + name_or_number.size();
    if (numeric) {
        return LoadProblem{index.string(), "", "",
                           "scene number " + quote_excerpt(name_or_number) +
                               " is not in the scene list, which has " + count +
                               (listed.empty() ? "" : ": " + listed)};
    }
    std::error_code error;
    const std::filesystem::path given(name_or_number);
    if (!name_or_number.empty() && std::filesystem::is_regular_file(given, error)) {
        // A file path: scenes are chosen by list number or by name, never by a path, so that
        // every scene comes from the content folder.
        std::string hint;
        // Both folders are made canonical first, so a relative path and an absolute one to the
        // same place compare equal. Giving the path of Level1.json inside the scenes folder yields
        // a hint to use the name Level1.
        const auto inside = std::filesystem::weakly_canonical(given, error).parent_path();
        if (!error && given.extension() == ".json" &&
            inside == std::filesystem::weakly_canonical(root_ / "scenes", error)) {
            hint = "; give its name: --scene " + quote_excerpt(given.stem().string());
        }
        return LoadProblem{given.string(), "", "",
                           "this file is not a scene of the scene list (" + count + ": " + listed +
                               "); scenes are named by number or by the name of a file in " +
                               (root_ / "scenes").string() + hint};
    }
    return LoadProblem{file_of(name_or_number).string(), "", "",
                       "missing scene " + quote_excerpt(name_or_number) + ": the list has " + count +
                           (listed.empty() ? "" : " (" + listed + ")") + " and no file has that name"};
}

bool SceneManager::load_now(std::string_view name_or_number, LoadReport& report) {
    bool ok = false;
    const std::string name = resolve_name(name_or_number, ok);
    if (!ok) {
        report.add(why_not_loadable(name_or_number));
        return false;
    }
    SceneLoader loader(file_of(name), name, index_of(name));
    loader.run();
    // Copied before the scene is taken, so the caller sees the problems of a refused load too.
    for (const LoadProblem& p : loader.report().problems()) report.add(p);
    std::unique_ptr<Scene> scene = loader.take_scene();
    if (!scene) return false;
    activate(std::move(scene));
    return true;
}

Scene& SceneManager::start_scene(std::unique_ptr<Scene> scene) {
    activate(std::move(scene));
    return *active_;
}

void SceneManager::end_of_frame() {
    if (pending_) {
        // The name is moved out and pending_ emptied before activate() runs, so a load requested
        // while the new scene starts is kept for the next end of frame.
        const std::string name = std::move(*pending_);
        pending_.reset();
        async_job_.reset();
        SceneLoader loader(file_of(name), name, index_of(name));
        loader.run();
        if (std::unique_ptr<Scene> scene = loader.take_scene()) {
            activate(std::move(scene));
        } else {
            failure_ = std::make_unique<LoadReport>(loader.report());
            Log::error("Scene '" + name + "' was refused:\n" + loader.report().text());
        }
        return;
    }
    if (async_job_) {
        if (!async_job_->done()) {
            async_job_->step();
            // Loading fills only the first 0.9 of the bar, and the rest is reached on activation:
            // a loader at 0.5 shows 0.45.
            if (async_op_) async_op_->progress_ = std::min(0.9f, async_job_->progress() * 0.9f);
            return; // the old scene runs at least one more frame
        }
        if (!async_job_->report().ok()) {
            failure_ = std::make_unique<LoadReport>(async_job_->report());
            Log::error("Scene '" + async_op_->scene_name() + "' was refused:\n" +
                       async_job_->report().text());
            if (async_op_) {
                async_op_->failed_ = true;
                async_op_->done_ = true;
            }
            async_job_.reset();
            async_op_.reset();
            return;
        }
        if (async_op_) async_op_->progress_ = 0.9f;
        // The finished job stays in place, so this point is reached again each frame until the
        // flag is set or another request replaces the job.
        if (async_op_ && !async_op_->allow_scene_activation) return;
        std::unique_ptr<Scene> scene = async_job_->take_scene();
        async_job_.reset();
        // Job and handle leave the static members before activate(), so a background load started
        // by the new scene's own hooks is not wiped out afterwards. The handle is marked done
        // last, when the new scene has already begun.
        std::shared_ptr<AsyncLoad> op = std::move(async_op_);
        activate(std::move(scene));
        if (op) {
            op->progress_ = 1.0f;
            op->done_ = true;
        }
    }
}

void SceneManager::add_listener(EngineSystem* system) {
    listeners_.push_back(system);
}

// Must not be called from scene_started() or scene_ending(), because both are sent from a loop
// over this vector. The same holds for add_listener().
void SceneManager::remove_listener(EngineSystem* system) {
    std::erase(listeners_, system);
}

void SceneManager::unload() {
    if (!active_) return;
    // Listeners are told while the scene is still whole and active. The active pointer is cleared
    // before the scene is destroyed, so it never refers to a scene being torn down.
    for (EngineSystem* s : listeners_) s->scene_ending(*active_);
    Scene::set_active(nullptr);
    active_.reset();
}

// root_ and the listeners are kept. The scene is unloaded first, so a load requested by its
// destroy hooks is cleared along with the rest.
void SceneManager::reset() {
    unload();
    names_.clear();
    pending_.reset();
    async_job_.reset();
    async_op_.reset();
    failure_.reset();
    load_count_ = 0;
}
