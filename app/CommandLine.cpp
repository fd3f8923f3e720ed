/*
 * Turns the argument list into the option members and holds the help text. parse goes through the
 * arguments from left to right, checks each value as it meets it and stops at the first fault with
 * a message in error. Once all are read, it refuses combinations that contradict each other.
 * Options seen before a fault stay set, so after a false result the members are only partly
 * filled.
 */
#include "app/CommandLine.h"

#include "platform/app/Excerpt.h"
#include "platform/core/FloatText.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <type_traits>

namespace {
// Reads all of s as one number; callers check the range themselves and word the error.
template <class T> bool parse_number(const std::string& s, T& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    // Decided at compile time, so the from_chars branch is not built for floating-point types.
    if constexpr (std::is_floating_point_v<T>) {
        return float_text::parse(b, e, out);
    } else {
        auto [p, ec] = std::from_chars(b, e, out);
        // The end test refuses trailing text: "12x" stops at the x. from_chars also takes no
        // leading space or plus sign, and reports a number too large for T through ec.
        return !s.empty() && ec == std::errc() && p == e;
    }
}
} // namespace

// The defaults and limits quoted in this text are written by hand, so a change to an option or its
// default has to be repeated here.
const char* CommandLine::usage() {
    return "usage: monsterhero [options]\n"
           "  --headless          run without a window, with a fixed 1/60 s frame\n"
           "  --gles              use OpenGL ES 3.0 (the phone's API) instead of OpenGL 3.3\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of game time (a frozen game does not count)\n"
           "  --scene NAME|NUMBER start in this scene (default: scene 0, the main menu)\n"
           "  --level N           play level index N (in the gameplay scene unless --scene names another)\n"
           "  --difficulty D      easy, normal or hard (kept for later runs, as the settings screen's)\n"
           "  --data-dir DIR      keep progress, settings and logs in DIR\n"
           "  --assets DIR        read content from DIR (default: the installed content, else ./assets)\n"
           "  --seed N            seed of the random source (default 1)\n"
           "  --script FILE       drive the game from a script (see docs/scripting.md)\n"
           "  --scene-wait S      a script's `scene NAME` wait fails after S s of real time (default 60)\n"
           "  --ads preview|none  preview: the ad stand-ins show their banners and full-screen ads;\n"
           "                      none (the default here, no ad network): every request gets no fill\n"
           "  --screenshot FILE   write a PNG of the last frame when the run ends\n"
           "  --window WxH        window size (default: the last one, first 1280x720)\n"
           "  --fullscreen        start in fullscreen (kept for later runs)\n"
           "  --windowed          start in a window (kept for later runs)\n"
           "  --frame-time S      every frame counts S seconds (or a fraction like 1/60), also in a\n"
           "                      window: the run repeats like a headless one\n"
           "  --checksum-every N  log a checksum of the simulation state every N frames\n"
           "  --record FILE       write every input the game receives to FILE\n"
           "  --replay FILE       play a recording back headless (scene, level, seed, settings,\n"
           "                      progress and script come from the recording)\n"
           "  --autoplay          the bot plays: from the main menu, or the level given by --level\n"
           "  --autoplay-wins N   end the run once the bot has won N levels (exit 1 if it has not)\n"
           "  --autoplay-in-levels  the bot plays the levels only; the player taps through the menus\n"
           "  --autoplay-budget S fail the run when the bot has not won a level in S s of game time\n"
           "  --autoplay-reload-every S  restart the level every S s of play (memory soak)\n"
           "  --autoplay-reloads N        ... and end the run after N restarts\n"
           "  --camera-watch      check the follow camera every frame (inside a collider or the\n"
           "                      hero, jumps) and log a summary; exit 1 on a fault\n"
           "  --list-types        print every component type with its fields and methods\n"
           "  --check             check every scene and template against the game's scene-data\n"
           "                      contract and exit (2 on a violation, with file and object)\n"
           "  --bake-navmesh      build every scene's navmesh into the content's navmesh folder\n"
           "                      (the game loads it from there instead of building it)\n"
           "  --help, --version\n";
}

// Expects the arguments without the program name, since the first element is already read as an
// option. A repeated option overwrites the earlier one: "--level 2 --level 5" leaves 5. error is
// written only when the result is false.
bool CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // An argument that starts with two dashes is taken as the next option, so "--scene
            // --headless" reports that --scene needs a value. A single dash passes: "--frames -1"
            // gets as far as the range test and its clearer message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            // Moves i onto the value so that the loop goes on behind it. a is still bound to the
            // option's own element, so later messages name the option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            headless = true;
        } else if (a == "--fullscreen" || a == "--windowed") {
            // Both options write the same member, so the later one on the line wins.
            fullscreen = a == "--fullscreen";
        } else if (a == "--gles") {
            gles = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--frames") {
            // Parsed into a local first, so a bad value never reaches the member.
            long long n = 0;
            if (!value(v)) return false;
            if (!parse_number(v, n) || n < 0) {
                error = "--frames needs a whole number >= 0, not " + quote_excerpt(v);
                return false;
            }
            frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return false;
            // The finite test is needed beside the comparison, because a NaN is not below 0 and
            // would pass it.
            if (!parse_number(v, s) || !std::isfinite(s) || s < 0) {
                error = "--seconds needs a number >= 0, not " + quote_excerpt(v);
                return false;
            }
            seconds = s;
        } else if (a == "--scene") {
            // Stored as text, name or number alike; whether such a scene exists is not checked
            // here.
            if (!value(scene)) return false;
        } else if (a == "--difficulty") {
            if (!value(v)) return false;
            if (v != "easy" && v != "normal" && v != "hard") {
                error = "--difficulty needs easy, normal or hard, not " + quote_excerpt(v);
                return false;
            }
            difficulty = v;
        } else if (a == "--level") {
            int n = 0;
            if (!value(v)) return false;
            // Only the lower end is checked, as the number of levels is not known here.
            if (!parse_number(v, n) || n < 0) {
                error = "--level needs a level index >= 0, not " + quote_excerpt(v);
                return false;
            }
            level = n;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            data_dir = v;
        } else if (a == "--assets") {
            if (!value(assets)) return false;
        } else if (a == "--seed") {
            // Takes the full unsigned 64-bit range, 0 included. A minus sign is refused, because
            // from_chars does not accept one for an unsigned type.
            std::uint64_t n = 0;
            if (!value(v)) return false;
            if (!parse_number(v, n)) {
                error = "--seed needs a whole number, not " + quote_excerpt(v);
                return false;
            }
            seed = n;
        } else if (a == "--script") {
            if (!value(v)) return false;
            std::error_code ec;
            // The error_code form reports trouble without throwing. A path that does not exist is
            // not a directory either, so it passes this test and is stored.
            if (std::filesystem::is_directory(v, ec)) {
                error = "--script needs a script file, and " + quote_excerpt(v, 200) + " is a directory";
                return false;
            }
            script = v;
        } else if (a == "--frame-time") {
            if (!value(v)) return false;
            double s = 0.0;
            const std::size_t slash = v.find('/');
            double num = 0.0, den = 0.0;
            // Without a slash the whole text is the number; with one, both sides must parse and
            // the divisor must not be 0. "1/60" gives num 1 and den 60, so s becomes about 0.0167;
            // "1/0" fails before any division takes place.
            const bool ok = slash == std::string::npos
                                ? parse_number(v, s)
                                : parse_number(v.substr(0, slash), num) &&
                                      parse_number(v.substr(slash + 1), den) && den != 0.0;
            if (slash != std::string::npos && ok) s = num / den;
            // The upper limit holds for the quotient too: "3/2" parses well but is refused as 1.5.
            if (!ok || !std::isfinite(s) || s <= 0.0 || s > 1.0) {
                error = "--frame-time needs seconds above 0 and at most 1 (like 0.02 or 1/60), not " +
                        quote_excerpt(v);
                return false;
            }
            frame_time = static_cast<float>(s);
        } else if (a == "--checksum-every") {
            long long n = 0;
            if (!value(v)) return false;
            // 0 is refused; leaving the option out is the way to have no checksums.
            if (!parse_number(v, n) || n < 1) {
                error = "--checksum-every needs a whole number of frames >= 1, not " + quote_excerpt(v);
                return false;
            }
            checksum_every = n;
        } else if (a == "--record") {
            if (!value(v)) return false;
            record = v;
        } else if (a == "--replay") {
            if (!value(v)) return false;
            replay = v;
        } else if (a == "--autoplay") {
            autoplay = true;
        } else if (a == "--autoplay-in-levels") {
            autoplay_in_levels = true;
        } else if (a == "--camera-watch") {
            camera_watch = true;
        } else if (a == "--autoplay-wins" || a == "--autoplay-reloads") {
            // The two counts share their parsing and limits; a picks the wording here and the
            // member below.
            int n = 0;
            if (!value(v)) return false;
            if (!parse_number(v, n) || n < 1) {
                error = a + " needs a whole number >= 1, not " + quote_excerpt(v);
                return false;
            }
            (a == "--autoplay-wins" ? autoplay_wins : autoplay_reloads) = n;
        } else if (a == "--autoplay-budget" || a == "--autoplay-reload-every") {
            double s = 0.0;
            if (!value(v)) return false;
            // 0 is refused as well, since the check after the loop reads a value that is not above
            // 0 as an option that was not given.
            if (!parse_number(v, s) || !std::isfinite(s) || s <= 0.0) {
                error = a + " needs seconds above 0, not " + quote_excerpt(v);
                return false;
            }
            (a == "--autoplay-budget" ? autoplay_budget : autoplay_reload_every) = s;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (v != "preview" && v != "none") {
                error = "--ads needs preview or none, not " + quote_excerpt(v);
                return false;
            }
            // Only two words get this far, so a single flag is enough to hold the choice.
            ads_preview = v == "preview";
        } else if (a == "--scene-wait") {
            double s = 0.0;
            if (!value(v)) return false;
            if (!parse_number(v, s) || !std::isfinite(s) || s <= 0.0) {
                error = "--scene-wait needs seconds above 0, not " + quote_excerpt(v);
                return false;
            }
            scene_wait = s;
        } else if (a == "--list-types") {
            list_types = true;
        } else if (a == "--window") {
            if (!value(v)) return false;
            const std::size_t x = v.find('x');
            int w = 0, h = 0;
            // The tests run from left to right, so w and h are compared only after both have
            // parsed. "1280x720" splits at index 4 into 1280 and 720. Both limits are inclusive:
            // 160x120 and 16384x16384 are accepted, and a capital X is not taken as the separator.
            if (x == std::string::npos || !parse_number(v.substr(0, x), w) ||
                !parse_number(v.substr(x + 1), h) || w < 160 || h < 120 || w > 16384 || h > 16384) {
                error = "--window needs a size like 1280x720, not " + quote_excerpt(v);
                return false;
            }
            window_width = w;
            window_height = h;
            // Records that the size came from the command line, which the two numbers alone cannot
            // show.
            window_size_given = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            screenshot = v;
        } else {
            // A stray value ends here as well: in "--frames 10 20" the 20 is read as an option of
            // its own.
            error = "unknown argument " + quote_excerpt(a);
            return false;
        }
    }
    // Checked after the loop, so the order of the options does not matter: "--seed 3 --replay f"
    // is refused just like "--replay f --seed 3". Limits such as --frames are not in the list and
    // may accompany a replay.
    if (replay && (script || level || seed || !scene.empty() || record)) {
        error = "--replay takes the scene, level, seed and script from the recording: give none of "
                "--script, --scene, --level, --seed or --record with it";
        return false;
    }
    if (replay && autoplay) {
        error = "--replay plays the recorded inputs back: --autoplay cannot take part";
        return false;
    }
    if (record && autoplay) {
        // The bot's fingers are not in a recording, so its replay would play another game; the
        // same seed plays the same game again instead.
        error = "--record cannot record the bot's play: run --autoplay again with the same --seed";
        return false;
    }
    // Waiting until all arguments are read lets --autoplay stand after the options that depend on
    // it.
    if (!autoplay && (autoplay_wins || autoplay_reloads || autoplay_budget > 0.0 ||
                      autoplay_reload_every > 0.0 || autoplay_in_levels)) {
        error = "the --autoplay-... options need --autoplay";
        return false;
    }
    return true;
}
