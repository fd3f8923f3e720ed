// The log's memory of recent lines: a fixed ring of line slots over a fixed ring of characters.
// Writing a line copies it into the character ring and forgets the oldest lines it overwrites,
// so keeping lines never touches the heap once the rings are made (lines are written in play).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

class LogLines {
  public:
    LogLines(std::size_t max_lines, std::size_t max_chars);

    /// Keeps `prefix` followed by `pieces` as one line; a line longer than the whole character
    /// ring keeps its first max_chars characters. Returns the line as kept.
    std::string_view push(std::string_view prefix, std::initializer_list<std::string_view> pieces);
    void clear();

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    /// Line i, oldest first.
    std::string_view operator[](std::size_t i) const;
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[count_ - 1]; }

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        Iterator() = default;
        Iterator(const LogLines* lines, std::size_t i) : lines_(lines), i_(i) {}
        std::string_view operator*() const { return (*lines_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_ && lines_ == o.lines_; }
        bool operator!=(const Iterator& o) const { return !(*this == o); }

      private:
        const LogLines* lines_ = nullptr;
        std::size_t i_ = 0;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count_}; }

  private:
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t lap = 0; // how many times the character ring had wrapped when it was written
    };
    const Slot& slot(std::size_t i) const { return slots_[(oldest_ + i) % slots_.size()]; }
    void forget_oldest();

    std::vector<char> chars_;
    std::vector<Slot> slots_;
    std::size_t oldest_ = 0;
    std::size_t count_ = 0;
    std::size_t write_ = 0; // where the next line's characters go
    std::uint32_t lap_ = 0;
};
