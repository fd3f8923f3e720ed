// Names written in content (templates, clips, sounds, controllers) are paths inside the content
// folder: a name can never reach a file outside it, whether by an absolute path, by "..", or
// through a link that points out of the folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

/// The file `name` names inside `root`. False, with the reason in `why`, when the name is empty,
/// absolute, holds a ".." step or a NUL byte, or resolves (through links) outside `root`. The
/// file itself need not exist.
bool content_path(const std::filesystem::path& root, std::string_view name, std::filesystem::path& full,
                  std::string& why);
