// The game window: an SDL2 window with an OpenGL 3.3 core or OpenGL ES 3.0 context, vsync,
// resizing, high-DPI drawable size, fullscreen toggle and focus events for the game to pause on.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

class Window {
  public:
    struct Options {
        std::string title = "Monster Hero";
        int width = 1280; ///< window size in screen points
        int height = 720;
        bool gles = false; ///< OpenGL ES 3.0 instead of desktop OpenGL 3.3 core
        bool vsync = true;
        bool hidden = false;     ///< no visible window (tests, benchmarks)
        bool fullscreen = false; ///< start in fullscreen-desktop mode
        /// Where the window's top-left corner goes, screen points; centred when not given. A
        /// place off every display is not used (the display it was on may be gone).
        bool placed = false;
        int x = 0;
        int y = 0;
    };

    /// The window's size and place while not fullscreen (what a later run should reopen).
    struct Placement {
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
    };

    /// Opens the window and its context; null (with `error` set) when SDL or the driver cannot.
    static std::unique_ptr<Window> create(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The one open window, or null (headless).
    static Window* current() { return current_; }

    /// Drawable size in pixels (larger than the window size on high-DPI screens).
    int drawable_width() const { return drawable_w_; }
    int drawable_height() const { return drawable_h_; }
    bool gles() const { return gles_; }
    bool fullscreen() const { return fullscreen_; }
    void set_fullscreen(bool on);
    void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
    bool has_focus() const { return focused_; }
    /// Waits for the display's refresh when swapping (where the driver offers it).
    void set_vsync(bool on);
    bool vsync() const { return vsync_; }
    /// The last size and place the window had in windowed mode.
    const Placement& placement() const { return placement_; }

    /// Focus changes seen since the last begin_frame(); the game pauses on a loss.
    bool focus_lost_this_frame() const { return focus_lost_; }
    bool focus_gained_this_frame() const { return focus_gained_; }
    /// A screenshot key press (F12) since the last begin_frame().
    bool screenshot_key_this_frame() const { return screenshot_key_; }
    /// The player closed the window (also passed on as App::request_quit()).
    bool close_requested() const { return close_requested_; }

    /// Starts a frame: pumps SDL so that window events are seen even when nobody else polls,
    /// clears last frame's edges and refreshes the drawable size. With `drain` the queue is
    /// emptied too (use it when no input system reads the queue).
    void begin_frame(bool drain);
    /// Shows the frame.
    void swap();

    /// Handles window, focus, fullscreen and screenshot keys. Installed as an SDL event watch,
    /// so it sees every event whoever drains the queue; public for tests to feed events.
    void handle_event(const SDL_Event& event);

    SDL_Window* sdl_window() const { return window_; }

  private:
    Window() = default;
    void refresh_size();
    void remember_placement();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int drawable_w_ = 0;
    int drawable_h_ = 0;
    bool gles_ = false;
    bool fullscreen_ = false;
    bool vsync_ = true;
    Placement placement_;
    bool focused_ = true;
    bool focus_lost_ = false;
    bool focus_gained_ = false;
    bool pending_focus_lost_ = false;
    bool pending_focus_gained_ = false;
    bool screenshot_key_ = false;
    bool pending_screenshot_key_ = false;
    bool close_requested_ = false;
    static inline Window* current_ = nullptr;
};
