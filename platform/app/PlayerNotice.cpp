/*
 * Holds posted texts in a list and an index that showing() moves along as real time passes. Shown
 * texts stay in the list, so they still count towards k_kept and block duplicates until reset().
 */
#include "platform/app/PlayerNotice.h"

#include <algorithm>

namespace {
struct NoticeState {
    std::vector<std::string> posted;
    std::size_t current = 0; // index of the notice on screen
    float shown_for = 0.0f;  // seconds the current one has been drawn
};

NoticeState& state() {
    static NoticeState s;
    return s;
}
} // namespace

bool PlayerNotice::post(std::string_view text) {
    auto& s = state();
    if (text.empty() || s.posted.size() >= k_kept) return false;
    if (std::find(s.posted.begin(), s.posted.end(), text) != s.posted.end()) return false;
    s.posted.emplace_back(text);
    return true;
}

std::string_view PlayerNotice::showing(float real_dt) {
    auto& s = state();
    if (s.current >= s.posted.size()) return {};
    if (real_dt > 0.0f) s.shown_for += real_dt;
    if (s.shown_for >= k_show_seconds) {
        // Time beyond the limit is dropped: a 20-second frame moves on one notice, and the next
        // starts from zero.
        s.shown_for = 0.0f;
        if (++s.current >= s.posted.size()) return {};
    }
    return s.posted[s.current];
}

const std::vector<std::string>& PlayerNotice::posted() {
    return state().posted;
}

void PlayerNotice::reset() {
    state() = NoticeState{};
}
