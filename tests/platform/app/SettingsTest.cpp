// Settings: defaults merged with the player's file, every problem reported at its place, and the
// player's file created once and never rewritten.
#include "platform/app/Settings.h"

#include "platform/app/App.h"
#include "platform/app/Log.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The cases lean on these numbers: 0.8 for music and 60 for fps appear in none of the player's
// files below, so reading them back shows that the default stood in. The closing line break is
// part of the text, and the copy made for a new player is compared with it byte for byte.
const char* const k_defaults = R"({
    "audio": {"master": 1.0, "music": 0.8, "effects": 1.0},
    "video": {"fps": 60, "vsync": true},
    "urls": {"privacy_policy": "https://studio.example/privacy"},
    "list": [1, 2, 3]
}
)";

// Settings is reached through static calls, so what one test loads would still be there in the
// next. The fixture therefore resets it on both sides of a test, while dir_ belongs to the fixture
// object, which gtest builds anew for each test.
class SettingsTest : public ::testing::Test {
  protected:
    // The log is emptied because tests count its lines. Only the defaults are written here; the
    // player's file stays absent until a test writes it or lets load() create it.
    void SetUp() override {
        Log::set_echo(false);
        Log::clear_recent();
        Settings::reset();
        write_bytes(defaults(), k_defaults);
    }
    void TearDown() override { Settings::reset(); }

    fs::path defaults() const { return dir_ / "defaults.json"; }
    fs::path user() const { return dir_ / "settings.json"; }
    // The checked at() throws on a pointer that leads nowhere, so a setting that vanished fails
    // the test instead of reading as null.
    static json at(const char* pointer) { return Settings::all().at(json::json_pointer(pointer)); }

    TempDir dir_;
};

struct UserFileCase {
    const char* name;
    std::string text;
    // Each entry is searched for as part of a message. In "settings.json:3:22: " the third line
    // has twelve spaces, seven bytes for the quoted word music, a colon and a space, 21 bytes in
    // all, so oops starts at 22. In paths a slash inside a key is written ~1 and a tilde ~0, which
    // turns the key a/b~c into a~1b~0c.
    std::vector<std::string> places;                     // exactly one warning names each place
    // Compared as JSON values, where numbers match across integer and fraction: 1 equals 1.0.
    std::vector<std::pair<const char*, json>> effective; // pointer -> value after loading
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of UserFileCase.
// Without it a failing case is printed as raw bytes.
void PrintTo(const UserFileCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsUserFileTest : public SettingsTest, public ::testing::WithParamInterface<UserFileCase> {};

// One row runs from text to file to load(), and then three things must agree: the list of
// problems, the log, and the merged values.
TEST_P(SettingsUserFileTest, EachProblemIsReportedAtItsPlaceAndTheRestApplies) {
    const UserFileCase& c = GetParam();
    write_bytes(user(), c.text);
    // True is expected for every row, even the empty file and the top-level list: faults in the
    // player's file are reported but do not stop loading, unlike faults in the defaults.
    ASSERT_TRUE(Settings::load(defaults(), user()));

    const auto& problems = Settings::problems();
    // This has to be an ASSERT, since the checks below mean little if the counts differ. The
    // message guards front(), which is undefined on an empty list.
    ASSERT_EQ(problems.size(), c.places.size()) << (problems.empty() ? "" : problems.front());
    for (const std::string& problem : problems) {
        EXPECT_THAT(problem, StartsWith(user().string())) << "the file is named first";
        EXPECT_TRUE(Log::contains("warning: " + problem)) << problem;
    }
    // The order of the problems is left open, so each place is counted over the whole list. A
    // count of 2 would mean that one fault was reported twice or that the place is too vague to
    // tell two messages apart.
    for (const std::string& place : c.places)
        EXPECT_EQ(std::count_if(
                      problems.begin(), problems.end(),
                      [&](const std::string& problem) { return problem.find(place) != std::string::npos; }),
                  1)
            << place;
    // Loading may log nothing besides the problems; for the row without places the log must stay
    // empty.
    EXPECT_EQ(Log::recent().size(), c.places.size());
    // In SyntaxErrorKeepsWhatCameBefore master is 0.25 because it was read before the fault on the
    // third line, while fps stays 60 although the fourth line says 30.
    for (const auto& [pointer, value] : c.effective) EXPECT_EQ(at(pointer), value) << pointer;
}

// Column numbers count bytes from 1; the strings below are laid out so that they can be counted.
const UserFileCase k_user_files[] = {
    {"SyntaxErrorKeepsWhatCameBefore",
     "{\n"
     "  \"audio\": {\"master\": 0.25,\n"
     "            \"music\": oops},\n"
     "  \"video\": {\"fps\": 30}\n"
     "}\n",
     {"settings.json:3:22: "},
     {{"/audio/master", 0.25}, {"/audio/music", 0.8}, {"/audio/effects", 1.0}, {"/video/fps", 60}}},
    {"UnterminatedFileKeepsEveryFinishedValue",
     R"({"audio": {"master": 0.5, "effects": 0.25)",
     {"settings.json:1:42: "},
     {{"/audio/master", 0.5}, {"/audio/effects", 0.25}, {"/audio/music", 0.8}}},
    {"HalfAListIsDropped",
     R"({"video": {"fps": 30}, "list": [7, 8, oops)",
     {"settings.json:1:39: "},
     {{"/video/fps", 30}, {"/list", json::array({1, 2, 3})}}},
    {"EmptyFile", "", {"settings.json:1:1: "}, {{"/audio/music", 0.8}}},
    {"WrongTypes",
     R"({"audio": {"music": "loud", "effects": 0.5}, "video": {"vsync": 1, "fps": 29.97}, "list": {"a": 1}})",
     {"settings.json /audio/music: expected a number, found a string", "/video/vsync: expected a boolean",
      "/video/fps: expected an integer, found a number", "/list: expected an array"},
     {{"/audio/music", 0.8},
      {"/audio/effects", 0.5},
      {"/video/vsync", true},
      {"/video/fps", 60},
      {"/list", json::array({1, 2, 3})}}},
    {"WholeSectionOfTheWrongType",
     R"({"audio": 5, "video": {"fps": 30}})",
     {"/audio: expected an object"},
     {{"/audio/master", 1.0}, {"/video/fps", 30}}},
    {"UnknownKeysAreIgnored",
     R"({"audio": {"volume": 3, "master": 0.4, "a/b~c": 1}, "cheats": {"god": true}})",
     {"/audio/volume: unknown", "/audio/a~1b~0c: unknown", "/cheats: unknown"},
     {{"/audio/master", 0.4}}},
    {"TopLevelNotAnObject", "[1, 2]", {"expected an object"}, {{"/audio/master", 1.0}}},
    {"CommentsAndWholeNumbersForFractionsAreFine",
     "{\n  // the player's note\n  \"audio\": {\"master\": 1, \"music\": 0}\n}\n",
     {},
     {{"/audio/master", 1}, {"/audio/music", 0}, {"/audio/effects", 1.0}}},
};

// The row's name becomes the end of the test's name, so gtest needs it to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(UserFiles, SettingsUserFileTest, ::testing::ValuesIn(k_user_files),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsTest, MissingUserFileIsCreatedAsACopyOfTheDefaults) {
    // Neither folder exists yet, so load() has to create both before it can write the file.
    const fs::path file = dir_ / "config" / "monsterhero" / "settings.json";
    ASSERT_TRUE(Settings::load(defaults(), file));
    EXPECT_EQ(read_bytes(file), k_defaults);
    EXPECT_TRUE(Settings::problems().empty());
    EXPECT_FLOAT_EQ(Settings::get_float("/audio/music"), 0.8f);
    EXPECT_FALSE(fs::exists(file.string() + ".new"));
}

TEST_F(SettingsTest, ExistingUserFileIsNeverRewritten) {
    const std::string contents[] = {
        R"({"audio": {"music": 0.1}})",
        R"({"audio": {"music": "loud"}, "extra": 1})",
        "{ broken",
        "",
    };
    // The time is set 30 days back so that a rewrite with identical bytes still shows; with a
    // fresh time it could fall within the clock's resolution.
    const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
    for (const std::string& text : contents) {
        SCOPED_TRACE(text);
        write_bytes(user(), text);
        // This must follow write_bytes, which sets the time to now.
        fs::last_write_time(user(), long_ago);
        ASSERT_TRUE(Settings::load(defaults(), user()));
        EXPECT_EQ(read_bytes(user()), text);
        EXPECT_EQ(fs::last_write_time(user()), long_ago);
    }
}

TEST_F(SettingsTest, ChangedSettingsAreSavedAndReadBackOverTheDefaults) {
    write_bytes(user(), R"({"audio": {"effects": 0.5}, "video": {"fps": "fast"}})");
    ASSERT_TRUE(Settings::load(defaults(), user()));

    EXPECT_TRUE(Settings::set("/audio/music", 0.25));
    EXPECT_TRUE(Settings::set("/audio/master", 1)) << "a whole number where the default is a fraction";
    EXPECT_TRUE(Settings::set("/video/fps", 30)) << "replaces the player's mistyped value";
    // The refused calls must leave the earlier value alone, which the 0.25 read after them
    // confirms.
    EXPECT_FALSE(Settings::set("/audio/music", "loud"));
    EXPECT_FALSE(Settings::set("/audio/bass", 0.5)) << "the defaults have no such setting";
    EXPECT_FALSE(Settings::set("/audio", json::object())) << "only single values";
    EXPECT_FALSE(Settings::set("audio/music", 0.5)) << "malformed pointer";
    EXPECT_FLOAT_EQ(Settings::get_float("/audio/music"), 0.25f);
    ASSERT_TRUE(Settings::save());

    // Dropping the values in memory makes the reads below depend on the saved file and the
    // defaults alone.
    Settings::reset();
    ASSERT_TRUE(Settings::load(defaults(), user()));
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Settings::problems().empty()) << Settings::problems().front();
    EXPECT_FLOAT_EQ(Settings::get_float("/audio/music"), 0.25f);
    EXPECT_FLOAT_EQ(Settings::get_float("/audio/effects"), 0.5f) << "the player's own value stays";
    EXPECT_EQ(Settings::get_int("/video/fps"), 30);
    EXPECT_FALSE(fs::exists(user().string() + ".new"));

    // Restoring a group puts every value of it back and takes it out of the player's file.
    EXPECT_TRUE(Settings::restore_default("/audio"));
    EXPECT_FALSE(Settings::restore_default("/nothing"));
    EXPECT_FLOAT_EQ(Settings::get_float("/audio/music"), 0.8f);
    ASSERT_TRUE(Settings::save());
    // The plain parser accepts no comments, so the saved file must be strict JSON. The whole group
    // is gone, including the 0.5 for effects that the player had written.
    EXPECT_FALSE(json::parse(read_bytes(user())).contains("audio"));
    EXPECT_EQ(json::parse(read_bytes(user()))["video"]["fps"], 30);
}

// The text breaks off inside the video section. Music at 0.1 was read before the break, so it must
// survive into the rewritten file next to the new value for effects.
TEST_F(SettingsTest, SavingOverABrokenFileKeepsItAsideAndWritesWhatWasRead) {
    const std::string broken = R"({"audio": {"music": 0.1}, "video": {"fps": 3)";
    write_bytes(user(), broken);
    ASSERT_TRUE(Settings::load(defaults(), user()));
    ASSERT_TRUE(Settings::set("/audio/effects", 0.3));
    ASSERT_TRUE(Settings::save());
    EXPECT_EQ(read_bytes(user().string() + ".broken"), broken);

    Settings::reset();
    ASSERT_TRUE(Settings::load(defaults(), user()));
    EXPECT_TRUE(Settings::problems().empty());
    EXPECT_FLOAT_EQ(Settings::get_float("/audio/music"), 0.1f);
    EXPECT_FLOAT_EQ(Settings::get_float("/audio/effects"), 0.3f);
}

TEST_F(SettingsTest, NothingIsSavedWithoutLoadedSettings) {
    EXPECT_FALSE(Settings::set("/audio/music", 0.5));
    EXPECT_FALSE(Settings::save());
    // The first two calls cover settings that were never loaded; removing the defaults covers a
    // load that failed. Neither may leave a player's file behind.
    fs::remove(defaults());
    EXPECT_FALSE(Settings::load(defaults(), user()));
    EXPECT_FALSE(Settings::save());
    EXPECT_FALSE(fs::exists(user()));
}

TEST_F(SettingsTest, BrokenDefaultsStopTheStart) {
    struct Case {
        const char* name;
        std::optional<std::string> defaults_text; // none: no file at all
        const char* place;
    };
    // The malformed row points at the second comma: two spaces, nine bytes up to the inner brace,
    // eleven up to the number and three for 1.0 make 25, so the commas stand at 26 and 27.
    const Case cases[] = {
        {"missing", std::nullopt, "defaults.json"},
        {"malformed", "{\n  \"audio\": {\"master\": 1.0,,}\n}\n", "defaults.json:2:27: "},
        {"not an object", "[1]", "defaults.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(defaults());
        fs::remove(user());
        if (c.defaults_text) write_bytes(defaults(), *c.defaults_text);
        Log::clear_recent();

        EXPECT_FALSE(Settings::load(defaults(), user()));
        EXPECT_THAT(Settings::error(), HasSubstr(c.place));
        EXPECT_TRUE(Log::contains("error: " + Settings::error()));
        EXPECT_FALSE(fs::exists(user())) << "nothing to copy, nothing written";
        // Master is 1.0 ahead of the fault in the malformed row, yet the fallback comes back:
        // broken defaults are not applied in part, as a broken player's file is.
        EXPECT_FLOAT_EQ(Settings::get_float("/audio/master", -1.0f), -1.0f);
    }
}

TEST_F(SettingsTest, GettersFallBackOnMissingMistypedOrMalformed) {
    write_bytes(user(), "{}");
    ASSERT_TRUE(Settings::load(defaults(), user()));
    EXPECT_FLOAT_EQ(Settings::get_float("/audio/music", -1), 0.8f);
    EXPECT_FLOAT_EQ(Settings::get_float("/video/fps", -1), 60.0f) << "any number reads as a float";
    EXPECT_EQ(Settings::get_int("/video/fps", -1), 60);
    // The 0.8 must not be cut down to 0; the fallback of -1 tells the two apart.
    EXPECT_EQ(Settings::get_int("/audio/music", -1), -1) << "a fraction is not an integer";
    EXPECT_EQ(Settings::get_int("/list/1", -1), 2);
    EXPECT_EQ(Settings::get_int("/list/9", -1), -1);
    EXPECT_TRUE(Settings::get_bool("/video/vsync", false));
    EXPECT_TRUE(Settings::get_bool("/video/fps", true)) << "a number is not a boolean";
    EXPECT_EQ(Settings::get_string("/urls/privacy_policy"), "https://studio.example/privacy");
    EXPECT_EQ(Settings::get_string("/audio", "none"), "none");
    EXPECT_FLOAT_EQ(Settings::get_float("/nothing/here", 2.5f), 2.5f);
    EXPECT_FLOAT_EQ(Settings::get_float("audio/music", 3.0f), 3.0f) << "a pointer starts with /";

    // A section may be named with or without the leading slash, while the getters insist on it.
    EXPECT_EQ(Settings::section("audio").size(), 3u);
    EXPECT_EQ(Settings::section("/urls").value("privacy_policy", ""), "https://studio.example/privacy");
    EXPECT_TRUE(Settings::section("list").empty()) << "a list is not a section";
    EXPECT_TRUE(Settings::section("nothing").empty());
}

TEST_F(SettingsTest, ShippedDefaultsLoadAndTheirAddressesCanBeOpened) {
    ASSERT_TRUE(Settings::load(fs::path(MH_SOURCE_DIR) / "assets/settings/defaults.json", user()));
    EXPECT_TRUE(Settings::problems().empty());
    const json& urls = Settings::section("urls");
    for (const char* name : {"store_game", "store_developer", "privacy_policy"}) {
        ASSERT_TRUE(urls.contains(name)) << name;
        // The host is cut out by position: with "://" at 5 and the next slash at 19 it starts at 8
        // and is 19 - 5 - 3 = 11 long, which fits example.org. Without a later slash the length
        // becomes huge and substr stops at the end of the text.
        const std::string url = urls[name].get<std::string>();
        EXPECT_TRUE(App::is_openable_url(url)) << name;
        // Placeholders only: a real store's address is set per build, never shipped here.
        const std::string host =
            url.substr(url.find("://") + 3, url.find('/', url.find("://") + 3) - url.find("://") - 3);
        // The dot in the suffix matters: without it a host such as notexample.org would pass.
        EXPECT_TRUE(host == "example.org" || host.ends_with(".example.org")) << name << ": " << host;
    }
    // The pattern must match the whole id: banner-2 passes, 2-banner and banner--2 do not. Values
    // that are not strings are skipped.
    for (const auto& [name, id] : Settings::section("ads").items()) {
        if (id.is_string()) {
            EXPECT_THAT(id.get<std::string>(), ::testing::MatchesRegex("[a-z]+(-[a-z0-9]+)*")) << name;
        }
    }
    for (const char* name : {"/audio/master", "/audio/music", "/audio/effects"}) {
        // The fallback of -1 lies outside the allowed range, so a missing or mistyped volume fails
        // as well.
        const float volume = Settings::get_float(name, -1.0f);
        EXPECT_GE(volume, 0.0f) << name;
        EXPECT_LE(volume, 1.0f) << name;
    }
}

} // namespace
