// Shared set-up of the fuzz harnesses: the game's types registered once, the shipped content
// folder as the content root, and a scratch file per process for readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

/// Registers every engine and game type, silences the log and points the asset library and the
/// scene manager at the content folder ($MH_FUZZ_ASSETS, else the source tree's assets/).
void init_game();

/// The content folder init_game() chose.
const std::filesystem::path& assets();

/// A scratch folder of this process (removed at exit).
const std::filesystem::path& scratch();

/// Writes the input to `name` in the scratch folder and returns its path.
std::filesystem::path write_input(const std::uint8_t* data, std::size_t size, const std::string& name);

} // namespace fuzz
