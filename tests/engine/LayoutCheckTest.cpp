// The screen layout check: what counts as an element (a control with what it holds, a line of
// text as drawn, a bar), and the three faults it finds: two elements overlapping, one leaving
// the screen, a control smaller than 48 dp.
#include "platform/engine/LayoutCheck.h"

#include "platform/app/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class LayoutCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        register_ui_statics();
        StaticRegistry::reset_all();
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("hud"));
        scene_->begin();
        GameObject& root = scene_->create_object("Canvas");
        root.add_component<Canvas>().expand = true;
        canvas_ = &root;
    }
    void TearDown() override { StaticRegistry::reset_all(); }

    /// A widget under `parent` anchored at `anchor`, its centre `position` from it, `size` units.
    GameObject& widget(const std::string& name, Vec2 anchor, Vec2 position, Vec2 size,
                       GameObject* parent = nullptr) {
        GameObject& g = scene_->create_object(name, &(parent ? parent : canvas_)->transform());
        UiRect& r = g.add_component<UiRect>();
        r.anchor_min = r.anchor_max = anchor;
        r.position = position;
        r.size = size;
        return g;
    }
    GameObject& button(const std::string& name, Vec2 anchor, Vec2 position, float size) {
        GameObject& g = widget(name, anchor, position, Vec2(size));
        g.add_component<Panel>();
        g.add_component<Button>();
        Label& caption = widget(name + "Text", Vec2(0.5f), Vec2(0.0f), Vec2(size), &g).add_component<Label>();
        caption.text = "A LONG CAPTION THAT SPILLS";
        return g;
    }
    std::string problems(Vec2 screen, float dpi) {
        engine_.frame(1.0f / 60.0f);
        std::string all;
        for (const std::string& p : LayoutCheck::problems(*scene_, {screen, dpi})) all += p + "\n";
        return all;
    }
    Engine engine_;
    Scene* scene_ = nullptr;
    GameObject* canvas_ = nullptr;
};

TEST_F(LayoutCheckTest, FindsOverlapsControlsOffScreenAndTooSmallAndMeasuresTextAsDrawn) {
    // The pause button in the top-right corner; its caption spills out of it, and is part of it.
    button("Pause", Vec2(1.0f), Vec2(-60.0f, -60.0f), 80.0f);
    // A wide line whose text is short: only the drawn text counts, so it clears the button.
    Label& mission =
        widget("Mission", Vec2(0.5f, 1.0f), Vec2(0.0f, -60.0f), Vec2(1240.0f, 40.0f)).add_component<Label>();
    mission.text = "Destroy";
    // An icon stacked on its slot (the same rectangle), and a fill inside its bar.
    widget("Slot", Vec2(0.0f, 1.0f), Vec2(60.0f, -60.0f), Vec2(36.0f)).add_component<Panel>();
    widget("Star", Vec2(0.0f, 1.0f), Vec2(60.0f, -60.0f), Vec2(36.0f)).add_component<Panel>();
    GameObject& bar = widget("Health", Vec2(0.5f, 0.0f), Vec2(0.0f, 40.0f), Vec2(400.0f, 24.0f));
    bar.add_component<Panel>();
    widget("Fill", Vec2(0.5f), Vec2(0.0f), Vec2(390.0f, 20.0f), &bar).add_component<Panel>();
    EXPECT_EQ(problems({1280.0f, 720.0f}, 267.0f), "");
    EXPECT_EQ(problems({2400.0f, 1080.0f}, 400.0f), "");

    // A jump button pushed onto the pause button, one half off the left edge, one too small.
    button("Jump", Vec2(1.0f), Vec2(-100.0f, -80.0f), 80.0f);
    button("Edge", Vec2(0.0f, 0.5f), Vec2(10.0f, 0.0f), 80.0f);
    button("Tiny", Vec2(0.5f), Vec2(0.0f, 0.0f), 40.0f);
    const std::string found = problems({1280.0f, 720.0f}, 267.0f);
    EXPECT_NE(found.find("Canvas/Pause (1180, 20, 80 x 80) overlaps Canvas/Jump (1140, 40, 80 x 80)"),
              std::string::npos)
        << found;
    EXPECT_NE(found.find("Canvas/Edge (-30, 320, 80 x 80) leaves the screen"), std::string::npos) << found;
    EXPECT_NE(found.find("Canvas/Tiny (620, 340, 40 x 40) is smaller than 48 dp (80 px)"), std::string::npos)
        << found;
    EXPECT_EQ(found.find("Mission"), std::string::npos) << found;
    EXPECT_EQ(found.find("Slot"), std::string::npos) << found;
    EXPECT_EQ(found.find("Fill"), std::string::npos) << found;
    // 40 units on a 110 dpi monitor at 1720 x 720 units is big enough (48 dp = 33 px).
    EXPECT_EQ(problems({3440.0f, 1440.0f}, 110.0f).find("Tiny"), std::string::npos);
}
} // namespace
