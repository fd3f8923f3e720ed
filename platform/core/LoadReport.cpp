#include "platform/core/LoadReport.h"

#include "platform/core/Excerpt.h"

std::string LoadProblem::text() const {
    // Object names and keys come from the file itself: no raw control or binary byte, and no
    // name of unbounded length, reaches the report.
    constexpr std::size_t k_part = 400;
    std::string out = printable(file, k_part);
    if (!object_path.empty()) out += (out.empty() ? "" : ": ") + printable(object_path, k_part);
    if (!field.empty()) out += (out.empty() ? "" : ": ") + printable(field, k_part);
    out += (out.empty() ? "" : ": ") + printable(message, 2 * k_part);
    return out;
}

std::string LoadReport::text() const {
    std::string out;
    for (const auto& p : problems_) {
        out += p.text();
        out += '\n';
    }
    return out;
}
