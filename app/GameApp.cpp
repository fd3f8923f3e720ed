#include "app/GameApp.h"

#include "app/AssetFolder.h"
#include "app/CameraWatch.h"
#include "app/NavMeshBaker.h"
#include "app/bot/AutoplayBot.h"
#include "game/GameTypes.h"
#include "platform/ads/AdNetworks.h"
#include "platform/ads/AdSystem.h"
#include "platform/ads/DesktopAdConfig.h"
#include "platform/app/App.h"
#include "platform/app/Log.h"
#include "platform/app/Paths.h"
#include "platform/app/PlayerNotice.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/InputRecorder.h"
#include "platform/engine/InputReplay.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/StateChecksum.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {
constexpr float k_headless_frame = 1.0f / 60.0f;

// The log goes to the state folder; where that cannot be written, to the system's temporary folder,
// so that a read-only data folder still leaves a log to send. Empty when neither opens.
std::filesystem::path open_log_file(bool& moved) {
    const std::filesystem::path wanted = Paths::state_dir() / "monsterhero.log";
    moved = false;
    if (Log::open_file(wanted)) return wanted;
    moved = true;
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (!ec && !temp.empty() && Log::open_file(temp / Paths::k_app_folder / "monsterhero.log"))
        return temp / Paths::k_app_folder / "monsterhero.log";
    return {};
}

// One report, in the console and on screen, when this run's progress or its log cannot be written
// where they belong, saying where the log went.
void report_unwritable_folders(const std::filesystem::path& log_file, bool log_moved) {
    const PrefStore& store = Prefs::store();
    const bool progress_stuck = store.read_only();
    if (!progress_stuck && !log_moved) return;
    const std::string where =
        log_file.empty() ? "the log goes to the console only" : "the log is written to " + log_file.string();
    if (progress_stuck) {
        const std::string cause =
            store.unwritable_cause().empty() ? "it cannot be written" : store.unwritable_cause();
        Log::warning("the data folder " + Paths::data_dir().string() + " cannot be written (" + cause +
                     "): this session's progress is not saved; " + where);
        PlayerNotice::post("Progress cannot be saved (" + cause + "); " + where + ".");
    } else {
        Log::warning("the log folder " + Paths::state_dir().string() + " cannot be written; " + where);
        PlayerNotice::post("The log folder cannot be written; " + where + ".");
    }
}

void print_report(const LoadReport& report) {
    std::fprintf(stderr, "error: the content could not be loaded:\n%s", report.text().c_str());
}

const char* arg_name(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "";
    case ArgKind::Float:
        return "float";
    case ArgKind::Int:
        return "int";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::String:
        return "string";
    case ArgKind::Object:
        return "object";
    }
    return "";
}
} // namespace

std::string GameApp::type_listing() {
    register_platform_types();
    register_game_types();
    std::string out;
    for (const TypeInfo* t : TypeRegistry::all()) {
        out += t->name + "\n";
        for (const FieldInfo& f : t->fields) out += "  field  " + f.name + ": " + f.kind + "\n";
        for (const auto& [name, m] : t->methods) out += "  method " + name + "(" + arg_name(m.arg) + ")\n";
    }
    out += "statics\n";
    for (const StaticRegistry::Entry& e : StaticRegistry::entries()) out += "  " + e.name + "\n";
    return out;
}

GameApp::GameApp(CommandLine options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    engine_.reset();
    Prefs::close();
    Log::close_file();
    if (scratch_dir_) {
        std::error_code ec;
        std::filesystem::remove_all(*scratch_dir_, ec);
    }
}

// A replay runs as the recorded session started: its scene, level and seed, its settings and
// stored progress. It never touches the player's own files: without --data-dir it gets a fresh
// folder of its own, and its preference store lives in memory.
bool GameApp::prepare_replay() {
    replay_ = std::make_unique<InputReplay>();
    std::string error;
    if (!replay_->load(*options_.replay, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }
    const nlohmann::json& h = replay_->header();
    options_.headless = true;
    options_.scene = h.value("scene", std::string("0"));
    if (h.contains("level") && h["level"].is_number_integer()) options_.level = h["level"].get<int>();
    if (h.contains("seed") && h["seed"].is_number_unsigned()) options_.seed = h["seed"].get<std::uint64_t>();
    if (!options_.data_dir) {
        std::error_code ec;
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "monsterhero-replay-XXXXXX").string();
        if (ec || !mkdtemp(pattern.data())) {
            std::fprintf(stderr, "error: cannot create a folder for the replay\n");
            return false;
        }
        scratch_dir_ = pattern;
        options_.data_dir = pattern;
    }
    return true;
}

bool GameApp::start_recording(std::string& error) {
    nlohmann::json header;
    header["scene"] = options_.scene.empty() ? "0" : options_.scene;
    header["level"] = options_.level ? nlohmann::json(*options_.level) : nlohmann::json(nullptr);
    header["seed"] = options_.seed.value_or(1);
    // 0: every frame took its real duration, and each is recorded.
    header["frame_time"] =
        (windowed_ && !options_.frame_time) ? 0.0f : options_.frame_time.value_or(k_headless_frame);
    header["settings"] = Settings::all();
    nlohmann::json prefs = nlohmann::json::object();
    for (const std::string& key : stored_progress_keys()) {
        if (Prefs::has_key(key)) prefs[key] = Prefs::get_int(key);
    }
    header["prefs"] = std::move(prefs);
    auto recorder = std::make_unique<InputRecorder>();
    InputSystem* input = engine_->system<InputSystem>();
    if (!recorder->open(*options_.record, header, input, error)) return false;
    recorder_ = static_cast<InputRecorder*>(&engine_->add_system(std::move(recorder)));
    input->set_event_tap([r = recorder_](const SDL_Event& e) { r->event(e); });
    script_->on_action = [r = recorder_](const ScriptRunner::Action& a) { r->action(a); };
    return true;
}

std::unique_ptr<Renderer> GameApp::open_window() {
    Renderer::Options options;
    // A browser has WebGL 2 only, which is OpenGL ES 3.0.
#ifdef __EMSCRIPTEN__
    options.window.gles = true;
#else
    options.window.gles = options_.gles;
#endif
    // The window opens as the player last left it, unless the command line says otherwise; a
    // --fullscreen or --windowed choice is kept for later runs, like the settings screen's.
    options.window.width = options_.window_width;
    options.window.height = options_.window_height;
    if (!options_.window_size_given) {
        options.window.width = std::clamp(Settings::get_int("/video/window/width", 1280), 160, 16384);
        options.window.height = std::clamp(Settings::get_int("/video/window/height", 720), 120, 16384);
        options.window.placed = Settings::get_bool("/video/window/placed");
        options.window.x = Settings::get_int("/video/window/x");
        options.window.y = Settings::get_int("/video/window/y");
    }
    if (options_.fullscreen) {
        Settings::set("/video/fullscreen", *options_.fullscreen);
        Settings::save();
    }
    options.window.fullscreen = Settings::get_bool("/video/fullscreen");
    options.window.vsync = Settings::get_bool("/video/vsync", true);
    std::string error;
    std::unique_ptr<Renderer> renderer = Renderer::create(options, error);
    // Without a display (or a driver) the game says so and runs headless.
    if (!renderer) Log::info("No display found (" + error + "): running headless.");
    return renderer;
}

void GameApp::remember_window() {
    Renderer* renderer = Renderer::current();
    if (!renderer) return;
    // F11 or Alt+Enter is the player's choice too: the next run opens the same way.
    const bool fullscreen = renderer->window().fullscreen();
    if (Settings::get_bool("/video/fullscreen") != fullscreen) {
        Settings::set("/video/fullscreen", fullscreen);
        Settings::save();
    }
    if (options_.window_size_given) return;
    const Window::Placement& p = renderer->window().placement();
    if (p.width <= 0 || p.height <= 0) return;
    const bool changed = Settings::get_int("/video/window/width") != p.width ||
                         Settings::get_int("/video/window/height") != p.height ||
                         Settings::get_int("/video/window/x") != p.x ||
                         Settings::get_int("/video/window/y") != p.y ||
                         !Settings::get_bool("/video/window/placed");
    if (!changed) return;
    Settings::set("/video/window/width", p.width);
    Settings::set("/video/window/height", p.height);
    Settings::set("/video/window/x", p.x);
    Settings::set("/video/window/y", p.y);
    Settings::set("/video/window/placed", true);
    Settings::save();
}

bool GameApp::set_up(int& exit_code) {
    exit_code = 2;
    Log::clear_recent(); // this run's lines only (expect-log, tests)
    if (options_.replay && !prepare_replay()) return false;
    if (!Paths::init(options_.data_dir ? std::optional<std::filesystem::path>(*options_.data_dir)
                                       : std::nullopt)) {
        std::fprintf(stderr, "error: cannot create the data folders\n");
        return false;
    }
    PlayerNotice::reset();
    bool log_moved = false;
    const std::filesystem::path log_file = open_log_file(log_moved);
    register_platform_types();
    register_game_types();
    // A run starts from a fresh process's state even when it is not the first in its process
    // (tests run the game in their own process): statics, templates, input, ads, the quit flag.
    // Done before the settings and the preference store open: resetting them closes them.
    StaticRegistry::reset_all();
    SceneManager::reset();
    TemplateLibrary::clear();
    VirtualInput::reset();
    AdNetworks::reset();
    App::clear_quit_request();
    std::string tried;
    const std::optional<std::filesystem::path> found = AssetFolder::find(options_.assets, tried);
    if (!found) {
        std::fprintf(stderr, "error: the game's content was not found (looked in %s); use --assets DIR\n",
                     tried.c_str());
        return false;
    }
    const std::filesystem::path assets = *found;
    std::filesystem::path user_settings = Paths::config_dir() / Settings::k_file_name;
    if (replay_) {
        // The recorded settings, in full, as the player's file of this run.
        user_settings = Paths::state_dir() / "replay-settings.json";
        std::ofstream(user_settings) << replay_->header().value("settings", nlohmann::json::object()).dump();
    }
    // A broken defaults file is a content problem (Settings logs it); a broken player file is not.
    if (!Settings::load(assets / "settings" / "defaults.json", user_settings)) return false;
    if (replay_) {
        Prefs::reset();
        const nlohmann::json prefs = replay_->header().value("prefs", nlohmann::json::object());
        for (const auto& [key, value] : prefs.items()) {
            if (value.is_number_integer()) Prefs::set_int(key, value.get<int>());
        }
    } else {
        // A store that cannot be written or read says so itself and serves the session from memory.
        Prefs::open(Paths::data_dir());
    }
    report_unwritable_folders(log_file, log_moved);
    // Navmeshes are kept by a hash of their geometry: the content's own, built ahead, and those
    // this player's runs built for geometry the content has none for, so no load builds twice.
    NavMesh::set_baked_folder(assets / NavMeshBaker::k_folder);
    NavMesh::set_cache_folder(Paths::state_dir() / "navmesh");

    if (options_.headless) Screen::set_size(Vec2(options_.window_width, options_.window_height));
    AssetLibrary::set_root(assets);
    LoadReport report;
    if (!SceneManager::set_content_root(assets, report)) {
        print_report(report);
        return false;
    }
    // Which layers pass through each other is content (layers.json); a broken table is reported
    // again by every scene that names a layer, so the run goes on with every pair colliding.
    std::string layers_error;
    if (!CollisionMatrix::load_content(layers_error)) Log::warning(layers_error);
    Random::seed(options_.seed.value_or(1));
    if (options_.level) {
        set_start_level_index(*options_.level);
        // A level to play and no scene named: the level is played, in the gameplay scene.
        if (options_.scene.empty()) options_.scene = "Gameplay 1";
    }
    // Desktop and browser have no ad network: every request gets "no fill", unless the
    // stand-ins' preview is asked for (--ads preview, or the "ads/preview" setting).
    DesktopAdConfig::set_preview_override(options_.ads_preview);
    if (options_.difficulty) choose_difficulty(*options_.difficulty);

    Time::reset();
    engine_ = std::make_unique<Engine>();
    std::unique_ptr<Renderer> renderer = options_.headless ? nullptr : open_window();
    windowed_ = renderer != nullptr;
    // A phone may end the app in the background: keep the window's place then too (progress
    // and settings are on disk as soon as they change).
    App::add_background_listener([this] { remember_window(); });
    // Order matters: devices first, then scripted input (which must not be overwritten by the
    // devices), then the services that react to input, the renderer, and the UI drawn over it.
    engine_->add_system(std::make_unique<InputSystem>(windowed_));
    auto script = std::make_unique<ScriptRunner>();
    std::string error;
    if (options_.script && !script->load_file(*options_.script, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }
    if (replay_) {
        if (!script->load_actions(replay_->actions(), error)) {
            std::fprintf(stderr, "error: %s: %s\n", options_.replay->c_str(), error.c_str());
            return false;
        }
        engine_->system<InputSystem>()->set_feed([r = replay_.get()](InputSystem& input) { r->feed(input); });
    }
    if (options_.scene_wait) script->scene_wait_limit = *options_.scene_wait;
    script_ = static_cast<ScriptRunner*>(&engine_->add_system(std::move(script)));
    if (options_.autoplay) {
        // The bot's fingers come after the devices and the script, before anything reacts.
        AutoplayBot::Options bot;
        bot.seed = options_.seed.value_or(1);
        bot.wins = options_.autoplay_wins;
        bot.budget = options_.autoplay_budget;
        bot.reload_every = options_.autoplay_reload_every;
        bot.reloads = options_.autoplay_reloads;
        bot.menus = !options_.autoplay_in_levels;
        bot_ = static_cast<AutoplayBot*>(&engine_->add_system(std::make_unique<AutoplayBot>(bot)));
    }
    auto audio =
        std::make_unique<AudioSystem>(windowed_ ? AudioSystem::Output::Device : AudioSystem::Output::Silent);
    // With a fixed frame time the mixer follows game frames rather than the sound card, so what
    // is playing (which game code may ask) repeats in a replay.
    audio->paced_by_frames = options_.frame_time.has_value();
    engine_->add_system(std::move(audio));
    engine_->add_system(std::make_unique<AdSystem>());
    if (renderer) {
        script_->screenshot = [](const std::string& path) {
            Renderer::current()->request_screenshot(path);
            return true;
        };
        engine_->add_system(std::move(renderer));
    }
    engine_->add_system(std::make_unique<UiSystem>());
    if (options_.camera_watch)
        camera_watch_ = static_cast<CameraWatch*>(&engine_->add_system(std::make_unique<CameraWatch>()));
    engine_->set_rendering(windowed_);
    if (options_.record && !start_recording(error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }

    if (!SceneManager::load_now(options_.scene.empty() ? "0" : options_.scene, report)) {
        print_report(report);
        return false;
    }
    exit_code = 0;
    return true;
}

void GameApp::step(float dt) {
    engine_->frame(dt);
    const std::int64_t frame = Time::frame_count();
    if (options_.checksum_every && frame % *options_.checksum_every == 0) {
        if (const Scene* scene = SceneManager::active_scene()) {
            Log::info("checksum: frame " + std::to_string(frame) + " " +
                      StateChecksum::hex(StateChecksum::of(*scene)));
            // MH_CHECKSUM_DETAIL=FILE: what each checksum covered, to diff two runs that parted.
            if (const char* detail = std::getenv("MH_CHECKSUM_DETAIL")) {
                std::ofstream(detail, std::ios::app) << "frame " << frame << "\n"
                                                     << StateChecksum::describe(*scene);
            }
        }
    }
}

bool GameApp::budget_spent(long long frames_done) const {
    if (replay_ && frames_done >= replay_->frames()) return true;
    if (options_.frames && frames_done >= *options_.frames) return true;
    if (options_.seconds && Time::time() + 1e-9 >= *options_.seconds) return true;
    return false;
}

int GameApp::run() {
    if (!begin()) return exit_code_;
    while (frame()) {
    }
    return finish();
}

bool GameApp::begin() {
    if (!set_up(exit_code_)) {
        ended_ = true;
        return false;
    }
    Log::info("monsterhero started in scene \"" + SceneManager::active_scene_name() + "\"" +
              (windowed_ ? "" : " (headless)"));
    frames_ = 0;
    last_frame_ = std::chrono::steady_clock::now();
    return true;
}

bool GameApp::frame() {
    if (ended_) return false;
    if (App::quit_requested() || script_->quit_requested() || script_->failed() || budget_spent(frames_) ||
        (bot_ && (bot_->finished() || bot_->failed()))) {
        return false;
    }
    float dt = options_.frame_time.value_or(k_headless_frame);
    if (replay_) {
        dt = replay_->frame_duration(frames_ + 1);
    } else if (windowed_ && !options_.frame_time) {
        const auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<float>(now - last_frame_).count();
        last_frame_ = now;
    }
    step(dt);
    ++frames_;
    if (const LoadReport* failure = SceneManager::failure()) {
        print_report(*failure);
        exit_code_ = 2;
        ended_ = true;
        return false;
    }
    return true;
}

int GameApp::finish() {
    if (ended_) return exit_code_;
    ended_ = true;
    int exit_code = 0;
    const long long frames = frames_;
    if (options_.screenshot) {
        if (windowed_ && !App::quit_requested()) {
            Renderer::current()->request_screenshot(*options_.screenshot);
            step(options_.frame_time.value_or(k_headless_frame)); // one more drawn frame carries the picture
            if (Renderer::current()->last_screenshot().empty()) {
                Log::error("the screenshot " + *options_.screenshot + " could not be written");
                exit_code = 1;
            }
        } else if (!windowed_) {
            Log::warning("no window in this run: no screenshot taken");
        }
    }
    remember_window();
    if (recorder_) recorder_->finish(Time::frame_count());
    if (bot_) bot_->stop(); // a level under way goes into the report as it stands
    engine_->shutdown();
    Log::info("monsterhero ended after " + std::to_string(frames) + " frames");
    if (bot_) {
        Log::info(bot_->summary());
        if (exit_code == 0 && bot_->failed()) exit_code = 1;
        if (exit_code == 0 && options_.autoplay_wins > 0 && bot_->tally().wins() < options_.autoplay_wins) {
            Log::error("autoplay: the run ended after " + std::to_string(bot_->tally().wins()) + " of " +
                       std::to_string(options_.autoplay_wins) + " levels won");
            exit_code = 1;
        }
    }
    if (camera_watch_) {
        Log::info(camera_watch_->summary());
        if (exit_code == 0 && camera_watch_->failed()) exit_code = 1;
    }
    if (exit_code == 0 && script_->failed()) exit_code = 1;
    if (exit_code == 0 && options_.script && !script_->finished() && !script_->quit_requested()) {
        Log::error("the script ended before its last line ran");
        exit_code = 1;
    }
    exit_code_ = exit_code;
    return exit_code;
}
