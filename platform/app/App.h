// Application services the game asks of the platform: open a web page, quit, which platform.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class App {
  public:
    /// Opens an address in the player's browser; true when the browser was started.
    using UrlOpener = std::function<bool(const std::string& url)>;

    /// Opens a web address. Only http:// and https:// addresses (scheme in any case) with
    /// something after the scheme and no spaces or control characters are accepted; any other
    /// is refused with a warning and false. Never runs a shell: on Linux xdg-open is started
    /// directly with the address as its one argument. Addresses opened are kept in opened_urls().
    static bool open_url(const std::string& url);
    /// Whether open_url would accept this address.
    static bool is_openable_url(std::string_view url);
    /// Replaces the system opener, so tests and headless runs record addresses instead of
    /// starting a browser. An empty function puts the system opener back.
    static void set_url_opener(UrlOpener opener);
    /// Addresses opened successfully, oldest first.
    static const std::vector<std::string>& opened_urls();
    static void clear_opened_urls();

    /// Asks the frame loop to end after the current frame; safe to call from a signal handler.
    static void request_quit();
    static bool quit_requested();
    static void clear_quit_request();

    /// The game lost the player's attention: its window lost the focus, or the app went to the
    /// background. Each call counts once in focus_losses(); the level pauses on a new count.
    static void notify_focus_lost();
    static std::uint64_t focus_losses();
    /// The app is going to the background, where a phone may end it without another word: a
    /// focus loss, and then every background listener runs (they keep what must not be lost).
    static void notify_background();
    static void add_background_listener(std::function<void()> listener);

    static constexpr bool is_android() {
#ifdef __ANDROID__
        return true;
#else
        return false;
#endif
    }

    /// System opener back, no addresses kept, no quit request, no focus losses counted and no
    /// background listeners: the state of a fresh process.
    static void reset();
};
