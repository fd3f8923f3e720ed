#include "app/BrowserLoop.h"

#include "app/GameApp.h"

#ifdef __EMSCRIPTEN__
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/UiRect.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {
std::unique_ptr<GameApp> g_app;
std::string g_scene; // the scene the page was last told of

void end_run() {
    const int code = g_app->finish();
    emscripten_cancel_main_loop();
    // The page shows the end and its tests read the code; node ends the process with it.
    EM_ASM(
        {
            if (Module['onGameEnd']) Module['onGameEnd']($0);
        },
        code);
    g_app.reset();
    if (EM_ASM_INT({ return typeof window == "undefined" ? 1 : 0; })) emscripten_force_exit(code);
}

/// The page follows the scenes: it hides its cover at the first, takes the whole screen on a
/// phone when PLAY leads to the level selection, and locks the pointer only in play.
void tell_page_of_scene() {
    const std::string& now = SceneManager::active_scene_name();
    if (now == g_scene) return;
    EM_ASM(
        {
            if (Module['onSceneChanged']) Module['onSceneChanged'](UTF8ToString($0), UTF8ToString($1));
        },
        g_scene.c_str(), now.c_str());
    g_scene = now;
}

void one_frame() {
    if (!g_app->frame()) {
        end_run();
        return;
    }
    tell_page_of_scene();
}
} // namespace

/// Where an on-screen widget of the running scene is, as "x y w h" in fractions of the screen
/// (empty when it is not there or hidden): lets the browser tests tap it with a real finger.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mh_widget_rect(const char* name) {
    static std::string answer;
    answer.clear();
    Scene* scene = SceneManager::active_scene();
    GameObject* g = scene ? scene->find(name) : nullptr;
    const UiRect* r = g && g->active_in_hierarchy() ? g->get_component<UiRect>() : nullptr;
    const Vec2 screen = Screen::size();
    if (!r || screen.x <= 0.0f || screen.y <= 0.0f) return answer.c_str();
    const ScreenRect& s = r->screen_rect();
    char text[96];
    std::snprintf(text, sizeof text, "%.5f %.5f %.5f %.5f", s.min.x / screen.x, s.min.y / screen.y,
                  s.size().x / screen.x, s.size().y / screen.y);
    answer = text;
    return answer.c_str();
}

/// The browser's back (a phone's back gesture, the back button) as the game's back key: the
/// page catches it on its own history entry and calls this between two frames, so the press and
/// the release both count for the next frame, as a tap of the key does.
extern "C" EMSCRIPTEN_KEEPALIVE void mh_back() {
    VirtualInput::set_back(true, InputSource::Touch);
    VirtualInput::set_back(false, InputSource::Touch);
}

void BrowserLoop::start(std::unique_ptr<GameApp> app) {
    g_app = std::move(app);
    tell_page_of_scene();
    // A page: once per animation frame (paced by the display, paused in a hidden tab). Node has
    // no display to wait for: a headless run goes as fast as it can, still one frame per turn of
    // the event loop.
    const bool paced = !g_app->headless();
    emscripten_set_main_loop(one_frame, 0, 0);
    if (!paced) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
}
#else
void BrowserLoop::start(std::unique_ptr<GameApp> app) {
    if (app->begin()) {
        while (app->frame()) {
        }
    }
    app->finish();
}
#endif
