// The game's command line: what to run, for how long, with which content and data folders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    bool headless = false;
    bool gles = false;
    bool help = false;
    bool version = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string scene; // name or number; empty = scene 0
    std::optional<int> level;
    /// "easy", "normal" or "hard": stored as the player's choice before the game starts.
    std::optional<std::string> difficulty;
    std::optional<std::string> data_dir;
    std::string assets; // empty: the installed content, else ./assets (AssetFolder)
    std::optional<std::uint64_t> seed;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
    int window_width = 1280; // window size in screen points
    int window_height = 720;
    bool window_size_given = false; // --window was given (else the remembered size is used)
    std::optional<bool> fullscreen; // --fullscreen / --windowed; else the settings decide
    bool list_types = false;
    /// Every frame counts as this many seconds, also in a window (default headless: 1/60).
    std::optional<float> frame_time;
    /// Log a state checksum every N frames.
    std::optional<long long> checksum_every;
    std::optional<std::string> record;
    std::optional<std::string> replay;
    /// --ads preview: the desktop ad stand-ins fill and draw their ads; --ads none: every request
    /// gets no fill. Unset: the "ads/preview" setting decides.
    std::optional<bool> ads_preview;
    /// Real seconds a script's `scene NAME` wait may take before the run fails (default 60).
    std::optional<double> scene_wait;
    /// The autoplay bot plays (from the main menu, or the gameplay scene with --level).
    bool autoplay = false;
    /// Stop once the bot has won this many levels (0: play on).
    int autoplay_wins = 0;
    /// The bot leaves the menus to the player (a test taps them) and plays the levels.
    bool autoplay_in_levels = false;
    /// Game seconds the bot may play a level before the run fails (0: no limit).
    double autoplay_budget = 0.0;
    /// The bot restarts the level after this many game seconds of play (memory soak; 0: never).
    double autoplay_reload_every = 0.0;
    /// ... and stops after this many restarts (0: goes on).
    int autoplay_reloads = 0;
    /// Watch the follow camera every frame and fail the run if it was ever inside something.
    bool camera_watch = false;

    /// Parses argv; false with `error` set for an unknown or malformed argument.
    bool parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
