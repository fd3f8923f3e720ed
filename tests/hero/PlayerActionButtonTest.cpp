// An action button's method name is checked when its scene or template loads: against the
// scene's hero when the scene has one, else against every registered component type.
#include "tests/hero/HeroWorld.h"
#include "tests/support/TempDir.h"

#include <string>

namespace {
class PlayerActionButtonLoad : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_hero_statics();
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        write_bytes(dir_ / "scenes/index.json", R"({"scenes": ["Level"]})");
        AssetLibrary::set_root(dir_.path());
        LoadReport r;
        ASSERT_TRUE(SceneManager::set_content_root(dir_.path(), r)) << r.text();
    }
    void TearDown() override { StaticRegistry::reset_all(); }
    std::string load(const std::string& objects) {
        write_bytes(dir_ / "scenes/Level.json", R"({"objects": [)" + objects + "]}");
        LoadReport report;
        return SceneManager::load_now("Level", report) ? "" : report.text();
    }
    TempDir dir_;
};
} // namespace

TEST_F(PlayerActionButtonLoad, AMethodTheScenesHeroLacksIsALoadError) {
    // The "Player" here is a level manager, not the hero: the hero's "PickTheCar" is not on it.
    const std::string text = load(R"(
        {"name": "Boss", "tag": "Player", "components": [{"type": "GameManager"}]},
        {"name": "Controls", "children": [
            {"name": "Pick", "components": [{"type": "PlayerActionButton", "method": "PickTheCar"}]},
            {"name": "Start", "components": [{"type": "PlayerActionButton", "method": "StartGame"}]}]})");
    EXPECT_NE(
        text.find("Controls/Pick: PlayerActionButton.method: the hero 'Boss' has no method \"PickTheCar\""),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("Controls/Start"), std::string::npos) << text;
}

TEST_F(PlayerActionButtonLoad, InATemplateTheNameMustBeSomeRegisteredMethod) {
    write_bytes(dir_ / "templates/Pad.json", R"({"objects": [{"name": "Pad", "children": [
        {"name": "Punch", "components": [{"type": "PlayerActionButton", "method": "toppunch"}]},
        {"name": "Typo", "components": [{"type": "PlayerActionButton", "method": "toppnuch"}]}]}]})");
    const std::string text = load(R"({"name": "Pad", "template": "Pad"})");
    EXPECT_NE(text.find("Pad/Typo: PlayerActionButton.method: no component type has a method \"toppnuch\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Pad/Punch"), std::string::npos) << text;
}
