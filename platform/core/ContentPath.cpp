#include "platform/core/ContentPath.h"

#include "platform/core/Excerpt.h"

#include <system_error>

namespace fs = std::filesystem;

bool content_path(const fs::path& root, std::string_view name, fs::path& full, std::string& why) {
    const std::string quoted = "\"" + excerpt(name, 80) + "\"";
    if (name.empty()) {
        why = "an empty name names no file";
        return false;
    }
    if (name.find('\0') != std::string_view::npos) {
        why = "the name " + quoted + " holds a NUL byte";
        return false;
    }
    const fs::path relative(name);
    if (relative.has_root_path()) {
        why = "the name " + quoted + " is an absolute path; names are relative to the content folder";
        return false;
    }
    for (const fs::path& step : relative) {
        if (step == "..") {
            why = "the name " + quoted + " steps out with \"..\"; names stay inside the content folder";
            return false;
        }
    }
    full = root / relative;
    // Links: the real place of the file (as far as it exists) must lie under the real root.
    std::error_code ec;
    const fs::path real_root = fs::weakly_canonical(root, ec);
    if (ec) return true; // no root to compare with: the open fails later with its own reason
    const fs::path real = fs::weakly_canonical(full, ec);
    if (ec) return true;
    auto r = real_root.begin();
    auto f = real.begin();
    for (; r != real_root.end(); ++r, ++f) {
        if (r->empty()) continue; // a trailing separator of the root
        if (f == real.end() || *r != *f) {
            why = "the name " + quoted + " leads through a link outside the content folder";
            return false;
        }
    }
    return true;
}
