// Opening web addresses without a shell, and the quit request.
#include "platform/app/App.h"

#include "platform/app/Log.h"

#include <SDL.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__linux__) && !defined(__ANDROID__)
#define MH_OPEN_WITH_XDG 1
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

struct AppState {
    App::UrlOpener opener;
    std::vector<std::string> opened;
    std::uint64_t focus_losses = 0;
    std::vector<std::function<void()>> background_listeners;
};

AppState& state() {
    static AppState s;
    return s;
}

std::atomic<bool> g_quit_requested{false};

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A refused address is shown with its control characters spelled out, so that it cannot break
// the log into lines of its own, and cut short if it is long.
std::string printable(std::string_view text) {
    constexpr std::size_t k_shown = 200;
    std::string out;
    for (unsigned char c : text.substr(0, k_shown)) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > k_shown) out += "...";
    return out;
}

#ifdef MH_OPEN_WITH_XDG
// xdg-open is started as a grandchild: the child exits at once and is reaped here, so no zombie
// is left, and a browser that xdg-open keeps in the foreground never blocks the game.
// A close-on-exec pipe tells whether the exec itself worked: it closes on success, or carries
// errno when xdg-open could not be started (not installed, say).
bool open_with_xdg(const std::string& url) {
    int status_pipe[2];
    if (pipe2(status_pipe, O_CLOEXEC) != 0) {
        Log::warning(std::string("cannot open a web address: pipe: ") + std::strerror(errno));
        return false;
    }
    std::string argument = url;
    char program[] = "xdg-open";
    char* argv[] = {program, argument.data(), nullptr};

    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(status_pipe[0]);
        close(status_pipe[1]);
        Log::warning(std::string("cannot open a web address: fork: ") + std::strerror(error));
        return false;
    }
    if (child == 0) {
        // Only async-signal-safe calls from here on.
        close(status_pipe[0]);
        const pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        setsid(); // the browser should not share the game's terminal signals
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvp(program, argv);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = write(status_pipe[1], &error, sizeof error);
        _exit(127);
    }

    close(status_pipe[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int exec_error = 0;
    ssize_t got = 0;
    while ((got = read(status_pipe[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
    }
    close(status_pipe[0]);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::warning("cannot open a web address: fork failed");
        return false;
    }
    if (got > 0) {
        Log::warning(std::string("cannot open a web address: xdg-open: ") + std::strerror(exec_error));
        return false;
    }
    return true;
}
#endif

bool open_with_system(const std::string& url) {
#if defined(MH_OPEN_WITH_XDG)
    return open_with_xdg(url);
#elif SDL_VERSION_ATLEAST(2, 0, 14)
    // Android hands the address to an intent, other systems to their own launcher.
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::warning(std::string("cannot open a web address: ") + SDL_GetError());
    return false;
#else
    Log::warning("cannot open a web address on this platform");
    return false;
#endif
}

} // namespace

bool App::is_openable_url(std::string_view url) {
    std::size_t rest = 0;
    if (starts_with_ignoring_case(url, "http://"))
        rest = 7;
    else if (starts_with_ignoring_case(url, "https://"))
        rest = 8;
    else
        return false;
    if (url.size() == rest || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool App::open_url(const std::string& url) {
    if (!is_openable_url(url)) {
        Log::warning("refused to open \"" + printable(url) +
                     "\": only http:// and https:// addresses are opened");
        return false;
    }
    AppState& s = state();
    const bool opened = s.opener ? s.opener(url) : open_with_system(url);
    if (opened) s.opened.push_back(url);
    return opened;
}

void App::set_url_opener(UrlOpener opener) {
    state().opener = std::move(opener);
}

const std::vector<std::string>& App::opened_urls() {
    return state().opened;
}

void App::clear_opened_urls() {
    state().opened.clear();
}

void App::request_quit() {
    g_quit_requested.store(true);
}

bool App::quit_requested() {
    return g_quit_requested.load();
}

void App::clear_quit_request() {
    g_quit_requested.store(false);
}

void App::notify_focus_lost() {
    ++state().focus_losses;
}

std::uint64_t App::focus_losses() {
    return state().focus_losses;
}

void App::notify_background() {
    notify_focus_lost();
    // A copy: a listener may add another.
    const std::vector<std::function<void()>> listeners = state().background_listeners;
    for (const auto& l : listeners) l();
}

void App::add_background_listener(std::function<void()> listener) {
    state().background_listeners.push_back(std::move(listener));
}

void App::reset() {
    state().focus_losses = 0;
    state().background_listeners.clear();
    state().opener = nullptr;
    state().opened.clear();
    clear_quit_request();
}
