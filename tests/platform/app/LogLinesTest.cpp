// The log's fixed memory of recent lines: what it keeps when lines or characters run out, and
// that what it keeps is always the latest lines, whole and in order.
#include "platform/app/LogLines.h"

#include "platform/app/Log.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> kept(const LogLines& lines) {
    return {lines.begin(), lines.end()};
}

struct KeepCase {
    const char* what;
    std::size_t max_lines;
    std::size_t max_chars;
    std::vector<std::string> pushed;
    std::vector<std::string> expected;
};

TEST(LogLinesTest, KeepsTheLatestLinesThatFit) {
    const std::vector<KeepCase> cases = {
        {"under both limits", 4, 100, {"a", "bb", "ccc"}, {"a", "bb", "ccc"}},
        {"out of line slots", 3, 100, {"a", "b", "c", "d", "e"}, {"c", "d", "e"}},
        {"wrapping forgets the lines overwritten", 10, 10, {"12345", "678", "9AB"}, {"678", "9AB"}},
        {"lines of the lap before go as the ring wraps again",
         10,
         10,
         {"12345", "678", "9AB", "CDEFG", "HIJKLM"},
         {"HIJKLM"}},
        {"a line longer than everything is cut", 10, 8, {"ab", "0123456789"}, {"01234567"}},
        {"empty lines are lines", 3, 4, {"", "abcd", ""}, {"", "abcd", ""}},
    };
    for (const KeepCase& c : cases) {
        LogLines lines(c.max_lines, c.max_chars);
        for (const std::string& p : c.pushed) lines.push({}, {p});
        EXPECT_EQ(kept(lines), c.expected) << c.what;
    }
}

TEST(LogLinesTest, ManyLinesOfAnyLengthStayTheLatestWholeAndInOrder) {
    LogLines lines(16, 200);
    std::deque<std::string> written;
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
        std::string line = std::to_string(i) + ':' + std::string(random() % 60, 'a' + i % 26);
        lines.push("w: ", {line, "!"});
        written.push_back("w: " + line + "!");
        ASSERT_FALSE(lines.empty());
        ASSERT_LE(lines.size(), 16u);
        ASSERT_EQ(lines.back(), written.back()) << "the newest line is always kept";
        // Whatever is kept is the latest lines, unchanged, oldest first.
        const std::size_t n = lines.size();
        for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(lines[k], written[written.size() - n + k]);
        // Lines that leave at most one line's worth of the ring unused are never forgotten early.
        std::size_t chars = 0, fit = 0;
        for (auto it = written.rbegin(); it != written.rend() && fit < 16; ++it, ++fit) {
            chars += it->size();
            if (chars > 200 - 68) break; // 68: the longest line written
        }
        ASSERT_GE(n, fit) << "line " << i;
    }
    lines.clear();
    EXPECT_TRUE(lines.empty());
    lines.push({}, {"after clear"});
    EXPECT_EQ(kept(lines), std::vector<std::string>{"after clear"});
}

TEST(LogLinesTest, LogJoinsPiecesAndNumbers) {
    Log::set_echo(false);
    Log::clear_recent();
    Log::info({"enemycount: ", Log::Number(-12), " of ", Log::Number(30)});
    Log::warning("late");
    ASSERT_EQ(Log::recent().size(), 2u);
    EXPECT_EQ(Log::recent()[0], "enemycount: -12 of 30");
    EXPECT_EQ(Log::recent()[1], "warning: late");
    EXPECT_EQ(Log::count("warning: late"), 1u);
    Log::clear_recent();
}

} // namespace
