// Float text on every platform: the shortest text that reads back to the same value, the same
// values as the desktop's standard library wrote before (saved files and logs stay as they were),
// and parsing that takes a whole number or nothing.
#include "platform/core/FloatText.h"
#include "platform/core/FieldTraits.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {
template <class F> std::string shortest(F v) {
    char buf[64];
    return std::string(buf, float_text::write_shortest(buf, buf + sizeof buf, v));
}
} // namespace

TEST(FloatTextTest, WritesTheShortestTextThatReadsBack) {
    EXPECT_EQ(shortest(0.1f), "0.1");
    EXPECT_EQ(shortest(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(shortest(2.5), "2.5");
    EXPECT_EQ(shortest(10.0), "10");
    EXPECT_EQ(shortest(-0.0f), "-0");
    EXPECT_EQ(shortest(16777216.0f), "16777216");
    char tiny[8];
    EXPECT_EQ(float_text::write_shortest(tiny, tiny + sizeof tiny, 0.1f), tiny)
        << "too small a buffer gets nothing";
}

// Random bit patterns of every magnitude: the text reads back to the very same float, and a
// field file gets the value the desktop's std::to_chars wrote before (whole numbers with all
// their digits where that form is the shorter).
TEST(FloatTextTest, RoundTripsEveryFloatAndMatchesTheStandardLibrarysValues) {
    std::mt19937 rng(17);
    int checked = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isfinite(f)) continue;
        const std::string text = shortest(f);
        float back = 0.0f;
        ASSERT_TRUE(float_text::parse(text.data(), text.data() + text.size(), back)) << text;
        ASSERT_EQ(std::memcmp(&back, &f, sizeof f), 0) << text;
#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GNUC__ >= 11)
        char std_text[64];
        const auto end = std::to_chars(std_text, std_text + sizeof std_text, f).ptr;
        *end = '\0';
        // What a field file holds: the same number the standard library's text made.
        ASSERT_EQ(std::strtod(std_text, nullptr), field_detail::write_float(f).get<double>())
            << std_text << " " << text;
#endif
        ++checked;
    }
    EXPECT_GT(checked, 19000);
}

TEST(FloatTextTest, ParsesAWholeNumberOrNothing) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},   {"-2e3", true, -2000.0}, {"0.1", true, 0.1}, {"1e400", false, 0.0},
        {"", false, 0.0},     {"+1", false, 0.0},      {" 1", false, 0.0}, {"1.5x", false, 0.0},
        {"0x10", false, 0.0}, {"1,5", false, 0.0},     {"-", false, 0.0},  {".5", true, 0.5},
    };
    for (const Case& c : cases) {
        double out = 0.0;
        const bool ok = float_text::parse(c.text, c.text + std::strlen(c.text), out) && std::isfinite(out);
        EXPECT_EQ(ok, c.ok) << '"' << c.text << '"';
        if (c.ok && ok) EXPECT_EQ(out, c.value) << c.text;
    }
}
