#include "app/GameApp.h"

#include "game/GameTypes.h"
#include "platform/ads/AdSystem.h"
#include "platform/app/App.h"
#include "platform/app/Log.h"
#include "platform/app/Paths.h"
#include "platform/app/Settings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

#include <chrono>
#include <cstdio>

namespace {
constexpr float k_headless_frame = 1.0f / 60.0f;

void print_report(const LoadReport& report) {
    std::fprintf(stderr, "error: the content could not be loaded:\n%s", report.text().c_str());
}
} // namespace

GameApp::GameApp(CommandLine options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    engine_.reset();
    Prefs::close();
    Log::close_file();
}

std::unique_ptr<Renderer> GameApp::open_window() {
    Renderer::Options options;
    options.window.gles = options_.gles;
    options.window.width = options_.window_width;
    options.window.height = options_.window_height;
    std::string error;
    std::unique_ptr<Renderer> renderer = Renderer::create(options, error);
    // Without a display (or a driver) the game says so and runs headless.
    if (!renderer) Log::info("No display found (" + error + "): running headless.");
    return renderer;
}

bool GameApp::set_up(int& exit_code) {
    exit_code = 2;
    if (!Paths::init(options_.data_dir ? std::optional<std::filesystem::path>(*options_.data_dir)
                                       : std::nullopt)) {
        std::fprintf(stderr, "error: cannot create the data folders\n");
        return false;
    }
    Log::open_file(Paths::state_dir() / "monsterhero.log");
    const std::filesystem::path assets = options_.assets;
    // A broken defaults file is a content problem (Settings logs it); a broken player file is not.
    if (!Settings::load(assets / "settings" / "defaults.json", Paths::config_dir() / Settings::k_file_name))
        return false;
    // A store that cannot be written or read says so itself and serves the session from memory.
    Prefs::open(Paths::data_dir());

    register_platform_types();
    register_game_types();
    AssetLibrary::set_root(assets);
    LoadReport report;
    if (!SceneManager::set_content_root(assets, report)) {
        print_report(report);
        return false;
    }
    Random::seed(options_.seed.value_or(1));
    if (options_.level) set_start_level_index(*options_.level);

    Time::reset();
    engine_ = std::make_unique<Engine>();
    std::unique_ptr<Renderer> renderer = options_.headless ? nullptr : open_window();
    windowed_ = renderer != nullptr;
    // Order matters: devices first, then scripted input (which must not be overwritten by the
    // devices), then the services that react to input, the renderer, and the UI drawn over it.
    engine_->add_system(std::make_unique<InputSystem>(windowed_));
    auto script = std::make_unique<ScriptRunner>();
    if (options_.script) {
        std::string error;
        if (!script->load_file(*options_.script, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return false;
        }
    }
    script_ = static_cast<ScriptRunner*>(&engine_->add_system(std::move(script)));
    engine_->add_system(
        std::make_unique<AudioSystem>(windowed_ ? AudioSystem::Output::Device : AudioSystem::Output::Silent));
    engine_->add_system(std::make_unique<AdSystem>());
    if (renderer) {
        script_->screenshot = [](const std::string& path) {
            Renderer::current()->request_screenshot(path);
            return true;
        };
        engine_->add_system(std::move(renderer));
    }
    engine_->add_system(std::make_unique<UiSystem>());
    engine_->set_rendering(windowed_);

    if (!SceneManager::load_now(options_.scene.empty() ? "0" : options_.scene, report)) {
        print_report(report);
        return false;
    }
    exit_code = 0;
    return true;
}

bool GameApp::budget_spent(long long frames_done) const {
    if (options_.frames && frames_done >= *options_.frames) return true;
    if (options_.seconds && Time::time() + 1e-9 >= *options_.seconds) return true;
    return false;
}

int GameApp::run() {
    int exit_code = 0;
    if (!set_up(exit_code)) return exit_code;
    Log::info("monsterhero started in scene \"" + SceneManager::active_scene_name() + "\"" +
              (windowed_ ? "" : " (headless)"));
    long long frames = 0;
    auto last = std::chrono::steady_clock::now();
    while (!App::quit_requested() && !script_->quit_requested() && !budget_spent(frames)) {
        float dt = k_headless_frame;
        if (windowed_) {
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        engine_->frame(dt);
        ++frames;
        if (const LoadReport* failure = SceneManager::failure()) {
            print_report(*failure);
            return 2;
        }
    }
    if (options_.screenshot) {
        if (windowed_ && !App::quit_requested()) {
            Renderer::current()->request_screenshot(*options_.screenshot);
            engine_->frame(k_headless_frame); // one more drawn frame carries the picture
            if (Renderer::current()->last_screenshot().empty()) {
                Log::error("the screenshot " + *options_.screenshot + " could not be written");
                exit_code = 1;
            }
        } else if (!windowed_) {
            Log::warning("no window in this run: no screenshot taken");
        }
    }
    engine_->shutdown();
    Log::info("monsterhero ended after " + std::to_string(frames) + " frames");
    if (exit_code != 0) return exit_code;
    if (script_->failed()) return 1;
    if (options_.script && !script_->finished() && !script_->quit_requested()) {
        Log::error("the script ended before its last line ran");
        return 1;
    }
    return 0;
}
