// Where the data, config and state folders end up for an override and for the XDG variables.
#include "platform/app/Paths.h"

#include "platform/app/Log.h"
#include "tests/platform/app/ScopedEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::set_echo(false); }
    void TearDown() override { Paths::init(dir_ / "after"); } // leave nothing pointing at the player's home

    TempDir dir_;
    ScopedEnv home_{"HOME", (dir_ / "home").string()};
    ScopedEnv data_{"XDG_DATA_HOME", std::nullopt};
    ScopedEnv config_{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnv state_{"XDG_STATE_HOME", std::nullopt};
};

TEST_F(PathsTest, OverrideFolderServesAllThreeAndIsCreated) {
    ASSERT_TRUE(Paths::init(dir_ / "over" / "ride/"));
    const fs::path expected = dir_ / "over" / "ride";
    EXPECT_EQ(Paths::data_dir(), expected);
    EXPECT_EQ(Paths::config_dir(), expected);
    EXPECT_EQ(Paths::state_dir(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_FALSE(fs::exists(dir_ / "home")) << "the override must not touch the home folder";
}

#if defined(__linux__) && !defined(__ANDROID__)
TEST_F(PathsTest, XdgVariablesChooseTheBasesAndUnusableOnesAreIgnored) {
    const fs::path home = dir_ / "home";
    const std::string relative = "mh-relative-xdg-base-for-test";
    struct Case {
        const char* name;
        std::optional<std::string> data, config, state;
        fs::path expected_data, expected_config, expected_state;
    };
    const Case cases[] = {
        {"all set", (dir_ / "d").string(), (dir_ / "c").string(), (dir_ / "s").string(),
         dir_ / "d/monsterhero", dir_ / "c/monsterhero", dir_ / "s/monsterhero"},
        {"none set", std::nullopt, std::nullopt, std::nullopt, home / ".local/share/monsterhero",
         home / ".config/monsterhero", home / ".local/state/monsterhero"},
        {"empty", "", "", "", home / ".local/share/monsterhero", home / ".config/monsterhero",
         home / ".local/state/monsterhero"},
        {"relative", relative, relative, relative, home / ".local/share/monsterhero",
         home / ".config/monsterhero", home / ".local/state/monsterhero"},
        {"mixed", (dir_ / "d2/").string(), std::nullopt, relative, dir_ / "d2/monsterhero",
         home / ".config/monsterhero", home / ".local/state/monsterhero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_.set(c.data);
        config_.set(c.config);
        state_.set(c.state);
        ASSERT_TRUE(Paths::init());
        EXPECT_EQ(Paths::data_dir(), c.expected_data);
        EXPECT_EQ(Paths::config_dir(), c.expected_config);
        EXPECT_EQ(Paths::state_dir(), c.expected_state);
        for (const fs::path& folder : {c.expected_data, c.expected_config, c.expected_state})
            EXPECT_TRUE(fs::is_directory(folder)) << folder;
        const bool made_relative = fs::exists(relative);
        fs::remove_all(relative);
        EXPECT_FALSE(made_relative) << "a folder was created under the working directory";
    }
}
#endif

} // namespace
