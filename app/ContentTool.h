// The start both content tools share (--check, --bake-navmesh): their one option, --assets DIR,
// and the content they load with every component type registered, as the game does.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ContentTool {
  public:
    /// Reads `args` (the tool's arguments after its own flag, named `flag` in messages) into
    /// `assets` (default "assets"). Returns an exit code when the tool is done already: 0 after
    /// printing `usage` for --help, 2 on an argument it does not take.
    static std::optional<int> read_args(const std::vector<std::string>& args, const char* flag,
                                        const char* usage, std::filesystem::path& assets);
    /// Registers every component type and opens `assets` as the content root; false (the report
    /// printed) when the folder is no content.
    static bool open_content(const std::filesystem::path& assets);
};
