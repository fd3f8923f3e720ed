/*
 * Opens the one game window with its OpenGL context and turns SDL events into per-frame state.
 * create() builds the window and context, loads GL, then publishes the window in current_ and
 * installs event_watch. From then on handle_event() runs as events are queued and sets pending
 * flags, which begin_frame() moves into the flags the game reads for one frame. The destructor
 * undoes whatever create() got through.
 */
#include "platform/render/Window.h"

#include "platform/app/App.h"
#include "platform/app/Log.h"
#include "platform/render/GlApi.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace {
// Whether a window whose top-left corner is at (x, y) would show its title bar on some display:
// a remembered place may belong to a monitor that is no longer plugged in.
bool on_a_display(int x, int y, int width) {
    // An SDL error gives a negative count, so the loop is skipped and the caller centres the
    // window.
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect r{};
        if (SDL_GetDisplayBounds(i, &r) != 0) continue;
        const int grip = std::min(width, 100); // enough of the title bar to drag it
        // On a display spanning x 0 to 1920 with a grip of 100, x = -50 passes (50 > 0) but x =
        // -100 fails (0 > 0).
        if (y >= r.y && y < r.y + r.h && x + grip > r.x && x < r.x + r.w) return true;
    }
    return false;
}

int event_watch(void* user, SDL_Event* event) {
    static_cast<Window*>(user)->handle_event(*event);
    // SDL ignores a watch's result, so no event is filtered out here.
    return 1;
}
} // namespace

std::unique_ptr<Window> Window::create(const Options& options, std::string& error) {
    if (current_) {
        error = "a window is already open";
        return nullptr;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Attributes and hints outlast a window, so both are set afresh here, before the window is
    // created.
    SDL_GL_ResetAttributes();
    if (options.gles) {
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1"); // load the ES library, not desktop GL
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "0");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (options.placed && on_a_display(options.x, options.y, options.width)) x = options.x, y = options.y;

    // From here on w owns what has been made, so each early return destroys the window and any
    // context.
    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("cannot create the OpenGL") + (options.gles ? " ES 3.0" : " 3.3") +
                " context: " + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    gl::set_gles(options.gles);
    // Looking up GL functions can depend on the current context, so this follows
    // SDL_GL_MakeCurrent().
    if (!gl::load(error)) return nullptr;
    w->set_vsync(options.vsync);
    w->gles_ = options.gles;
    w->fullscreen_ = options.fullscreen;
    // A window that starts in fullscreen keeps these requested values, as remember_placement()
    // returns early for it; otherwise the real ones replace them below.
    w->placement_ = Placement{options.width, options.height, options.placed ? options.x : 0,
                              options.placed ? options.y : 0};
    w->refresh_size();
    w->remember_placement();
    current_ = w.get();
    // Added last, so a window that failed to open never has a watch.
    SDL_AddEventWatch(event_watch, w.get());
    Log::info(std::string("renderer: ") + reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)) + ", " +
              reinterpret_cast<const char*>(gl::GetString(GL_VERSION)));
    return w;
}

Window::~Window() {
    // Only a fully created window is current_ and has a watch. Clearing current_ lets create()
    // open another one.
    if (current_ == this) {
        SDL_DelEventWatch(event_watch, this);
        current_ = nullptr;
    }
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

void Window::set_fullscreen(bool on) {
    // On failure fullscreen_ keeps its old value, so it still matches the window.
    if (window_ && SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("cannot change fullscreen mode: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
    refresh_size();
}

void Window::set_vsync(bool on) {
    // Adaptive first, then plain.
    if (on) {
        // A nonzero result means adaptive sync (-1) is not supported. vsync_ records the request,
        // not what the driver granted.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    vsync_ = on;
}

void Window::remember_placement() {
    if (!window_ || fullscreen_) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    // The window's own flags are tested too, because size events can arrive inside
    // set_fullscreen() before fullscreen_ is updated.
    if (flags &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))
        return;
    int w = 0, h = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowPosition(window_, &x, &y);
    if (w > 0 && h > 0) placement_ = Placement{w, h, x, y};
}

void Window::begin_frame(bool drain) {
    SDL_PumpEvents();
    // Flushing loses nothing for this class: the watch has already handled each event when it was
    // queued.
    if (drain) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Events may be pumped at any point between frames, so they collect in the pending flags and
    // each edge shows for exactly one frame.
    focus_lost_ = pending_focus_lost_;
    focus_gained_ = pending_focus_gained_;
    screenshot_key_ = pending_screenshot_key_;
    pending_focus_lost_ = pending_focus_gained_ = pending_screenshot_key_ = false;
    refresh_size();
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::handle_event(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        close_requested_ = true;
        App::request_quit();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Only a real change raises an edge. As focused_ starts true, the first gain after
            // opening raises none.
            if (focused_) pending_focus_lost_ = true;
            focused_ = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!focused_) pending_focus_gained_ = true;
            focused_ = true;
            break;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            remember_placement();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            close_requested_ = true;
            App::request_quit();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        // Without this, holding F11 would flip fullscreen back and forth.
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_F11 ||
            (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0)) {
            toggle_fullscreen();
        } else if (e.key.keysym.sym == SDLK_F12) {
            pending_screenshot_key_ = true;
        }
        break;
    default:
        break;
    }
}

void Window::refresh_size() {
    if (window_) SDL_GL_GetDrawableSize(window_, &drawable_w_, &drawable_h_);
}
