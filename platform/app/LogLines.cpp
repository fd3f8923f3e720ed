#include "platform/app/LogLines.h"

#include <algorithm>
#include <cstring>

LogLines::LogLines(std::size_t max_lines, std::size_t max_chars)
    : chars_(std::max<std::size_t>(max_chars, 1)), slots_(std::max<std::size_t>(max_lines, 1)) {}

std::string_view LogLines::operator[](std::size_t i) const {
    const Slot& s = slot(i);
    return {chars_.data() + s.offset, s.length};
}

void LogLines::forget_oldest() {
    oldest_ = (oldest_ + 1) % slots_.size();
    --count_;
}

void LogLines::clear() {
    oldest_ = 0;
    count_ = 0;
    write_ = 0;
    lap_ = 0;
}

std::string_view LogLines::push(std::string_view prefix, std::initializer_list<std::string_view> pieces) {
    std::size_t length = prefix.size();
    for (std::string_view p : pieces) length += p.size();
    length = std::min(length, chars_.size());

    if (count_ == slots_.size()) forget_oldest();
    std::size_t at = write_;
    if (at + length > chars_.size()) {
        // Wrapping round to the start. Lines of the lap before this one lie between here and the
        // end and are older than everything of this lap, which the new lap overwrites first: they
        // go now, so that lines are always forgotten oldest first.
        while (count_ > 0 && slot(0).lap != lap_) forget_oldest();
        ++lap_;
        at = 0;
    }
    // Lines of the previous lap that the new line's characters overwrite.
    while (count_ > 0 && slot(0).lap != lap_ && slot(0).offset < at + length) forget_oldest();

    std::size_t filled = 0;
    auto copy = [&](std::string_view p) {
        const std::size_t n = std::min(p.size(), length - filled);
        if (n > 0) std::memmove(chars_.data() + at + filled, p.data(), n);
        filled += n;
    };
    copy(prefix);
    for (std::string_view p : pieces) copy(p);

    Slot& s = slots_[(oldest_ + count_) % slots_.size()];
    s.offset = static_cast<std::uint32_t>(at);
    s.length = static_cast<std::uint32_t>(length);
    s.lap = lap_;
    ++count_;
    write_ = at + length;
    return {chars_.data() + at, length};
}
