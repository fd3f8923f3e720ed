// The pieces every content reader shares: quoting bad values, reading JSON with its place,
// converting numbers without overflow, and keeping names inside the content folder.
#include "platform/core/ContentPath.h"
#include "platform/core/Excerpt.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/JsonNumber.h"
#include "platform/core/JsonReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace fs = std::filesystem;
using nlohmann::json;

// The budget counts characters of the input, not bytes: two three-byte signs fit a budget of 2.
// The dots come on top of it, so "abcdefgh" with 5 gives five letters and then "...". Bytes that
// do not form valid UTF-8 are escaped one by one.
TEST(ExcerptTest, QuotesAtMostTheBudgetWithEveryUnprintableByteEscaped) {
    struct Case {
        std::string text;
        std::size_t max;
        std::string expected;
    };
    // The text with a NUL is built with its length, 9 bytes, because a plain literal would end at
    // the NUL and the case would test nothing beyond "nul".
    const Case cases[] = {
        {"short", 40, "short"},
        {"abcdefgh", 5, "abcde..."},
        {"tab\there\nnew", 40, "tab\\there\\nnew"},
        {std::string("nul\0bell\x07", 9), 40, "nul\\x00bell\\x07"},
        {"quote \" and \\", 40, "quote \\\" and \\\\"},
        {"caf\xc3\xa9", 40, "caf\xc3\xa9"},       // valid UTF-8 stays as it is
        {"bad \xff\xfe", 40, "bad \\xff\\xfe"},   // invalid bytes are escaped
        {"cut \xc3", 40, "cut \\xc3"},            // a sequence cut short
        {"over \xc0\xaf", 40, "over \\xc0\\xaf"}, // an overlong form of '/'
        {"surrogate \xed\xa0\x80", 40, "surrogate \\xed\\xa0\\x80"},
        {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 2, "\xe2\x82\xac\xe2\x82\xac..."}, // counted in characters
    };
    for (const Case& c : cases) EXPECT_EQ(excerpt(c.text, c.max), c.expected) << c.expected;
}

TEST(ExcerptTest, JsonValuesAreWrittenOnlyAsFarAsTheExcerptReaches) {
    // The parser turns the JSON escape for character 1 into the raw byte, and the excerpt escapes
    // it again in its own form, \x01.
    EXPECT_EQ(json_excerpt(json::parse(R"({"a": [1, "x\u0001"], "b": null})")),
              R"({"a": [1, "x\x01"], "b": null})");
    // The brackets, commas and spaces of the written form use up the budget too: "[1, 2, 3" is
    // exactly 8 characters.
    EXPECT_EQ(json_excerpt(json::parse("[1, 2, 3, 4, 5, 6]"), 8), "[1, 2, 3...");
    // A value nested far deeper than any stack would allow to print whole.
    json deep = json::array();
    // Moving the value into its new wrapper keeps each pass cheap. A copy would walk the whole
    // nest built so far, and recurse as deep as it goes.
    for (int i = 0; i < 100000; ++i) deep = json::array({std::move(deep)});
    EXPECT_EQ(json_excerpt(deep, 6), "[[[[[[...");
}

TEST(JsonReaderTest, ErrorsGiveLineColumnAndAReasonWithoutTheLibrarysIdOrPosition) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t line, column;
        std::string reason_part;
    };
    // Lines and columns count from 1, and a bad token is placed at its last byte: 1e400 fills
    // columns 2 to 6 of its line, so 6 is reported. Truncated text is placed one past its end, 11
    // characters giving column 12. In the depth case the brackets start at column 3, so the first
    // one over the limit stands k_max_depth columns further on.
    const Case cases[] = {
        {"syntax", "{\n  \"a\": 1\n  \"b\": 2\n}", 3, 5, "expected '}'"}, // the last byte of the bad token
        {"overflow", "{\"a\": [0,\n 1e400]}", 2, 6, "number overflow parsing '1e400'"},
        {"negative overflow", "-1e400", 1, 6, "number overflow"},
        {"truncated", "{\"a\": [1, 2", 1, 12, "unexpected end of input"},
        {"too deep", "\n\n  " + std::string(500, '['), 3, 3 + JsonReader::k_max_depth,
         "nested deeper than 200 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value other than null goes in, so the null check below proves that a failed parse
        // clears the target.
        json out = 7;
        JsonReader::SyntaxError e;
        ASSERT_FALSE(JsonReader::parse(c.text, out, e));
        EXPECT_TRUE(out.is_null());
        EXPECT_EQ(e.line, c.line);
        EXPECT_EQ(e.column, c.column);
        EXPECT_NE(e.reason.find(c.reason_part), std::string::npos) << e.reason;
        EXPECT_EQ(e.reason.find("json.exception"), std::string::npos) << e.reason;
        EXPECT_EQ(e.reason.find("parse error"), std::string::npos) << e.reason;
    }
}

TEST(JsonReaderTest, DepthIsCountedOutsideStringsAndCommentsOnlyAndTheLimitItselfIsAllowed) {
    json out;
    JsonReader::SyntaxError e;
    const std::string at_limit =
        std::string(JsonReader::k_max_depth, '[') + std::string(JsonReader::k_max_depth, ']');
    EXPECT_TRUE(JsonReader::parse(at_limit, out, e)) << e.text();
    // The escaped quote in the middle must not end the string for the depth count. If it did, the
    // 300 braces after it would count as nesting and exceed the limit.
    const std::string brackets_in_text =
        "{\"a\": \"" + std::string(300, '[') + "\\\"" + std::string(300, '{') + "\"}";
    EXPECT_TRUE(JsonReader::parse(brackets_in_text, out, e)) << e.text();
    // 300 brackets, one quote and 300 braces; the backslash is gone after parsing.
    EXPECT_EQ(out["a"].get<std::string>().size(), 601u);
    // Both comment forms hold more brackets than the depth limit allows, so counting either of
    // them would refuse the text.
    const std::string in_comments =
        "// " + std::string(300, '[') + "\n/* " + std::string(300, '{') + " */ {\"b\": 1}";
    EXPECT_TRUE(JsonReader::parse(in_comments, out, e, {.comments = true})) << e.text();
    EXPECT_EQ(out["b"], 1);
}

// The parse still returns false, so a caller can tell a partial result from a full one. The list
// "d" goes as a whole, although 1 and 2 had been read before the error at "e".
TEST(JsonReaderTest, KeepPartialKeepsFinishedMembersAndDropsAnUnfinishedList) {
    json out;
    JsonReader::SyntaxError e;
    ASSERT_FALSE(
        JsonReader::parse(R"({"a": 1, "b": {"c": 2}, "d": [1, 2 "e")", out, e, {.keep_partial = true}));
    EXPECT_EQ(out, json::parse(R"({"a": 1, "b": {"c": 2}})"));
}

TEST(JsonReaderTest, FilesThatCannotBeReadSayWhy) {
    TempDir dir;
    fs::create_directories(dir / "folder.json");
    write_bytes(dir / "good.json", R"({"x": 1})");
    json out;
    std::string why;
    EXPECT_TRUE(JsonReader::read_file(dir / "good.json", out, why)) << why;
    EXPECT_EQ(out["x"], 1);
    EXPECT_FALSE(JsonReader::read_file(dir / "folder.json", out, why));
    EXPECT_EQ(why, "is a folder, not a file");
    EXPECT_FALSE(JsonReader::read_file(dir / "none.json", out, why));
    EXPECT_EQ(why, "no such file");
    // This device yields zeros without end, so the kind of file has to be settled before reading,
    // or the call would not return.
    EXPECT_FALSE(JsonReader::read_file("/dev/zero", out, why)) << "a device is never read to its end";
    EXPECT_EQ(why, "is not a regular file");
}

// What counts is the value, not how it is spelled: 3.0 and 3e9 are floating-point in JSON but
// convert where the target can hold them, while 2.5 is refused for its fraction and "7" for being
// a string. The lower int64 bound is exactly -2^63, which a double holds exactly, so its exponent
// form is accepted; the upper bound rounds up to 2^63 and is refused.
TEST(JsonNumberTest, IntegersConvertOnlyInsideTheirRange) {
    struct Case {
        const char* text;
        bool fits_int;
        bool fits_uint8;
        bool fits_int64;
    };
    const Case cases[] = {
        {"0", true, true, true},
        {"3.0", true, true, true},
        {"-1", true, false, true},
        {"255", true, true, true},
        {"256", true, false, true},
        {"2147483647", true, false, true},
        {"2147483648", false, false, true},
        {"-2147483648", true, false, true},
        {"-2147483649", false, false, true},
        {"3e9", false, false, true},
        {"1e19", false, false, false},
        {"9223372036854775807", false, false, true},
        {"9223372036854775808", false, false, false},     // unsigned in JSON, one past int64
        {"9.223372036854775807e18", false, false, false}, // as a double this is 2^63
        {"-9.223372036854775808e18", false, false, true},
        {"18446744073709551615", false, false, false},
        {"2.5", false, false, false},
        {"\"7\"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const json j = json::parse(c.text);
        // 42 is not among the inputs, so a target still holding it was not written.
        int i = 42;
        std::uint8_t u = 42;
        std::int64_t l = 42;
        EXPECT_EQ(json_number::to_int(j, i), c.fits_int);
        EXPECT_EQ(json_number::to_int(j, u), c.fits_uint8);
        EXPECT_EQ(json_number::to_int(j, l), c.fits_int64);
        if (!c.fits_int) {
            EXPECT_EQ(i, 42) << "a refused value leaves the target alone";
        }
    }
    // The loop compares verdicts and untouched targets; this checks the converted value itself, at
    // the lowest int.
    int i = 0;
    EXPECT_TRUE(json_number::to_int(json::parse("-2147483648"), i));
    EXPECT_EQ(i, std::numeric_limits<int>::min());
}

// The largest float is about 3.4028e38, so 3.4e38 fits and 3.5e38 does not, while a double takes
// -1e300 easily. Large integers may lose precision, but they stay finite and are accepted. A
// boolean is not taken as 0 or 1.
TEST(JsonNumberTest, FloatsMustStayFinite) {
    float f = 1.0f;
    double d = 1.0;
    EXPECT_TRUE(json_number::to_float(json::parse("3.4e38"), f));
    EXPECT_FALSE(json_number::to_float(json::parse("3.5e38"), f));
    EXPECT_FALSE(json_number::to_float(json::parse("-1e300"), f));
    EXPECT_TRUE(json_number::to_float(json::parse("-1e300"), d));
    EXPECT_TRUE(json_number::to_float(json::parse("18446744073709551615"), f));
    EXPECT_FALSE(json_number::to_float(json::parse("true"), f));
    EXPECT_TRUE(json_number::to_float(json::parse("1e-50"), f))
        << "an underflow is a tiny number, not an error";
    // 1e-50 lies below the smallest float above zero, about 1.4e-45, so it rounds to 0.
    EXPECT_EQ(f, 0.0f);
}

// A refused read does not throw: it leaves the target as it was and adds a problem carrying the
// field name from the context. The problems stand in the order of the reads, which the indexes
// below rely on.
TEST(FieldReaderTest, NumericFieldsReportOutOfRangeValuesAtTheirField) {
    LoadReport report;
    LoadContext ctx;
    ctx.report = &report;
    ctx.field = "T.value";
    int i = 5;
    short s = 5;
    float f = 5.0f;
    Vec3 v(5.0f);
    FieldTraits<int>::read(i, json::parse("3e9"), ctx);
    FieldTraits<short>::read(s, json::parse("40000"), ctx);
    FieldTraits<int>::read(i, json::parse("2.5"), ctx);
    FieldTraits<float>::read(f, json::parse("1e300"), ctx);
    // Only "y" is too large for a float, yet "x" and "z" must not reach the target either.
    FieldTraits<Vec3>::read(v, json::parse(R"({"x": 1, "y": 1e39, "z": 0})"), ctx);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(f, 5.0f);
    EXPECT_EQ(v, Vec3(5.0f)) << "a vector is set whole or not at all";
    ASSERT_EQ(report.problems().size(), 5u);
    // JSON text with an exponent is parsed as floating-point, so 3e9 is quoted with ".0", while
    // the 40000 of the next message was parsed as an integer.
    EXPECT_EQ(report.problems()[0].message,
              "expected an integer from -2147483648 to 2147483647, got 3000000000.0");
    EXPECT_EQ(report.problems()[1].message, "expected an integer from -32768 to 32767, got 40000");
    EXPECT_EQ(report.problems()[2].message, "expected an integer, got a fraction 2.5");
    EXPECT_EQ(report.problems()[3].message, "expected a finite number within +-3.40282e+38, got 1e+300");
    EXPECT_EQ(report.problems()[4].message,
              "expected a vector3, \"y\" as a finite number within +-3.40282e+38, got 1e+39");
    for (const LoadProblem& p : report.problems()) EXPECT_EQ(p.field, "T.value");
}

TEST(ContentPathTest, NamesResolveInsideTheContentFolderOnly) {
    TempDir dir;
    const fs::path root = dir / "content";
    fs::create_directories(root / "audio");
    fs::create_directories(dir / "elsewhere");
    write_bytes(dir / "elsewhere" / "secret.json", "{}");
    // The name of a file under this link looks harmless and has no "..", so the link has to be
    // resolved to notice that it leaves the folder.
    fs::create_directory_symlink(dir / "elsewhere", root / "linked");
    fs::create_symlink("audio", root / "inner_link"); // a link that stays inside is fine
    struct Case {
        const char* name;
        bool inside;
        const char* why_part;
    };
    // A file need not exist for its name to be accepted: audio/click.json is not created here. A
    // missing file behind the outward link is still refused for the link, not for its absence.
    const Case cases[] = {
        {"audio/click.json", true, ""},
        {"audio/./click.json", true, ""},
        {"inner_link/click.json", true, ""},
        {"", false, "empty name"},
        {"/etc/passwd", false, "absolute path"},
        {"../elsewhere/secret.json", false, "\"..\""},
        {"audio/../../elsewhere/secret.json", false, "\"..\""},
        {"linked/secret.json", false, "link outside"},
        {"linked/missing.json", false, "link outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path full;
        std::string why;
        EXPECT_EQ(content_path(root, c.name, full, why), c.inside);
        if (c.inside) {
            // The result is the root joined with the name as given; links and "." parts are not
            // replaced in it.
            EXPECT_EQ(full, root / c.name);
        } else {
            EXPECT_NE(why.find(c.why_part), std::string::npos) << why;
        }
    }
    fs::path full;
    std::string why;
    // The explicit length 3 carries the NUL into the name; without it the string would be just
    // "a".
    EXPECT_FALSE(content_path(root, std::string("a\0b", 3), full, why));
    EXPECT_NE(why.find("NUL"), std::string::npos);
}

// The library puts an id in square brackets before its message; reason drops it and keeps the
// readable rest.
TEST(JsonReaderTest, AnExceptionALibraryThrowsBecomesAReadableReason) {
    try {
        (void)json(1).get<std::string>();
        FAIL() << "expected a type error";
    } catch (const std::exception& e) {
        EXPECT_EQ(JsonReader::reason(e), "type must be string, but is number");
    }
}
