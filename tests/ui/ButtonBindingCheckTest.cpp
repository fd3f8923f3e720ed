// A button binding names a method of its target: a name no component of the target registers
// is a load error with file, object path and field, not a warning at the first tap.
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Writes a one-scene content folder, loads it through SceneManager and checks the text of the load
// report. Each test supplies only the JSON of the button's bindings; the fixture wraps it in a
// scene that is otherwise the same.
class ButtonBindingCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        // Statics are registered before reset_all, so that the reset covers them.
        register_ui_statics();
        StaticRegistry::reset_all();
        register_ui_types();
        std::filesystem::create_directories(dir_ / "scenes");
        // The scene list has to be on disk before set_content_root is called below.
        write_bytes(dir_ / "scenes/index.json", R"({"scenes": ["Hud"]})");
        AssetLibrary::set_root(dir_.path());
        LoadReport r;
        ASSERT_TRUE(SceneManager::set_content_root(dir_.path(), r)) << r.text();
    }
    void TearDown() override {
        StaticRegistry::reset_all();
        AssetLibrary::set_root("assets");
    }
    /// Loads a scene whose "Play" button binds to the "Spawner" object; the report's text.
    std::string load_with_bindings(const std::string& bindings) {
        // The bindings are spliced in as raw JSON, so they must be a complete array. Spawner
        // carries a Button so that "Tap" is a method its components have. Each call overwrites the
        // file, so one test can load several variants.
        write_bytes(dir_ / "scenes/Hud.json", R"({"objects": [
            {"name": "Spawner", "id": "spawner", "components": [{"type": "Button"}]},
            {"name": "Canvas", "children": [
                {"name": "Play", "components": [{"type": "Button", "bindings": )" +
                                                  bindings + R"(}]}]}]})");
        LoadReport report;
        // An empty string means the scene loaded.
        return SceneManager::load_now("Hud", report) ? "" : report.text();
    }
    TempDir dir_;
};
} // namespace

// The first binding is good and the second misspelled, so the report must carry index 1 and leave
// out index 0.
TEST_F(ButtonBindingCheck, AMisspelledMethodIsALoadErrorAtItsBinding) {
    const std::string file = (dir_ / "scenes/Hud.json").string();
    const std::string text = load_with_bindings(
        R"([{"target": {"ref": "spawner"}, "method": "Tap"}, {"target": {"ref": "spawner"}, "method": "Spwan"}])");
    EXPECT_NE(text.find(file +
                        ": Canvas/Play: Button.bindings[1].method: no component of 'Spawner' has a method "
                        "\"Spwan\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("bindings[0]"), std::string::npos) << "the good binding is not reported: " << text;
    EXPECT_EQ(SceneManager::active_scene(), nullptr) << "the scene is refused";
}

TEST_F(ButtonBindingCheck, GoodBindingsLoadAndADanglingTargetIsReportedOnce) {
    EXPECT_EQ(load_with_bindings(R"([{"target": {"ref": "spawner"}, "method": "Tap"}])"), "");
    const std::string text = load_with_bindings(R"([{"target": {"ref": "nowhere"}, "method": "Tap"}])");
    EXPECT_NE(text.find("Button.bindings[0].target: dangling reference \"nowhere\""), std::string::npos)
        << text;
    // With no target found there is no object to search for methods, so the missing target must
    // not bring a second error about the method.
    EXPECT_EQ(text.find("has a method"), std::string::npos) << text;
}
