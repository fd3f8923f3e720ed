// Opening web addresses: which are accepted, and that the system opener runs no shell and leaves
// no child behind.
#include "platform/app/App.h"

#include "platform/app/Log.h"
#include "tests/platform/app/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        Log::clear_recent();
        App::reset();
    }
    void TearDown() override { App::reset(); }
};

TEST_F(AppTest, OnlyWebAddressesReachTheOpener) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://studio.example/monsterhero/privacy", true},
        {"http://example.com", true},
        {"HTTPS://STORE.EXAMPLE.ORG/store/apps/details?id=org.example.monsterhero", true},
        {"hTtP://a", true},
        {"https://a.example/?q=x&y='\"$(id)`;|", true}, // odd but harmless without a shell
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://a b", false},
        {" https://a", false},
        {"https://a\tb", false},
        {"https://a\nwarning: forged line", false},
        {std::string("https://a\0b", 11), false},
        {"https://a\x7f", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http:/example.com", false},
        {"httpx://example.com", false},
        {"mailto:player@example.com", false},
        {"intent://scan#Intent;end", false},
    };
    std::vector<std::string> handed;
    App::set_url_opener([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    std::vector<std::string> accepted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        handed.clear();
        Log::clear_recent();
        EXPECT_EQ(App::open_url(c.url), c.accepted);
        if (c.accepted) {
            accepted.push_back(c.url);
            EXPECT_THAT(handed, ElementsAre(c.url));
            EXPECT_TRUE(Log::recent().empty());
        } else {
            EXPECT_TRUE(handed.empty());
            ASSERT_EQ(Log::recent().size(), 1u);
            EXPECT_THAT(Log::recent().front(), StartsWith("warning: "));
            EXPECT_EQ(Log::recent().front().find_first_of(std::string("\n\r\0", 3)), std::string::npos)
                << "a refused address must not break the log line";
        }
    }
    EXPECT_EQ(App::opened_urls(), accepted);
}

TEST_F(AppTest, AnOpenerThatFailsLeavesNoRecord) {
    App::set_url_opener([](const std::string&) { return false; });
    EXPECT_FALSE(App::open_url("https://studio.example"));
    EXPECT_TRUE(App::opened_urls().empty());
}

#ifdef __linux__
// A stand-in xdg-open on PATH that writes the arguments it was given to a file.
class SystemOpenerTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        fs::create_directories(dir_ / "bin");
        fs::create_directories(dir_ / "empty");
        const fs::path script = dir_ / "bin" / "xdg-open";
        write_bytes(script, "#!/bin/sh\n"
                            "printf '%s\\n' \"$#\" \"$@\" > \"$MH_FAKE_OPEN_OUT.part\"\n"
                            "mv \"$MH_FAKE_OPEN_OUT.part\" \"$MH_FAKE_OPEN_OUT\"\n");
        fs::permissions(script, fs::perms::owner_all);
    }

    static bool no_child_left() {
        errno = 0;
        return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
    }

    TempDir dir_;
    ScopedEnv out_{"MH_FAKE_OPEN_OUT", (dir_ / "out").string()};
};

TEST_F(SystemOpenerTest, AddressGoesToXdgOpenAsOneArgumentWithoutAShell) {
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ScopedEnv path("PATH", (dir_ / "bin").string() + ":" + old_path);
    const std::string pwned = (dir_ / "pwned").string();
    // Each part would run a command in some shell quoting: none, double quotes, single quotes.
    const std::string url = "https://a.example/?q=$(touch${IFS}" + pwned + ")&s='&r=`touch${IFS}" + pwned +
                            "2`;touch${IFS}" + pwned + "3|x";

    ASSERT_TRUE(App::open_url(url));
    EXPECT_TRUE(no_child_left()) << "the opener must reap what it forks";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(dir_ / "out") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(dir_ / "out")) << "xdg-open never ran";
    EXPECT_EQ(read_bytes(dir_ / "out"), "1\n" + url + "\n");
    for (const char* suffix : {"", "2", "3"})
        EXPECT_FALSE(fs::exists(pwned + suffix)) << "a shell ran" << suffix;
    EXPECT_THAT(App::opened_urls(), ElementsAre(url));
}

TEST_F(SystemOpenerTest, MissingXdgOpenIsAFailureWithAWarning) {
    ScopedEnv path("PATH", (dir_ / "empty").string());
    EXPECT_FALSE(App::open_url("https://studio.example"));
    EXPECT_TRUE(no_child_left());
    ASSERT_EQ(Log::recent().size(), 1u);
    EXPECT_THAT(Log::recent().front(), HasSubstr("xdg-open"));
    EXPECT_TRUE(App::opened_urls().empty());
}
#endif

} // namespace
