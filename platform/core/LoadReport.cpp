#include "platform/core/LoadReport.h"

std::string LoadProblem::text() const {
    std::string out = file;
    if (!object_path.empty()) out += (out.empty() ? "" : ": ") + object_path;
    if (!field.empty()) out += (out.empty() ? "" : ": ") + field;
    out += (out.empty() ? "" : ": ") + message;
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
