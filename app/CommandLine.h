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

    /// Parses argv; false with `error` set for an unknown or malformed argument.
    bool parse(const std::vector<std::string>& args, std::string& error);
    static const char* usage();
};
