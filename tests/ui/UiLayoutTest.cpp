// Widget rectangles: anchors, pivots and offsets scaled from the reference resolution.
#include "UiFixture.h"

#include <cmath>

namespace {

// Builds small widget trees on the fixture's canvas, calls UiScene::layout for a screen size and
// checks the resulting rectangles and node counts. Sizes and offsets are in canvas units with y
// up, while the rectangles are in screen pixels with y down. layout has to run again after a
// change to a widget, the canvas or the screen size, because the checks read its latest result.
class UiLayoutTest : public UiFixture {};

TEST_F(UiLayoutTest, AnchoredRectanglesFollowTheScreenAtSeveralResolutions) {
    auto& corner =
        widget("corner", Vec2(-20.0f, -20.0f), Vec2(200.0f, 100.0f), nullptr, Vec2(1.0f), Vec2(1.0f));
    auto& bar = widget("bar", Vec2(0.0f, 10.0f), Vec2(-40.0f, 50.0f), nullptr, Vec2(0.0f), Vec2(0.5f, 0.0f));
    // With the anchors apart, size.x is added to the span between them, so -40 leaves 20 units
    // free at both ends of the screen's width.
    bar.get_component<UiRect>()->anchor_max = Vec2(1.0f, 0.0f);
    auto& panel = widget("panel", Vec2(0.0f), Vec2(400.0f, 300.0f));
    auto& child = widget("child", Vec2(10.0f, 0.0f), Vec2(50.0f, 20.0f), &panel.transform(), Vec2(0.0f, 0.5f),
                         Vec2(0.0f, 0.5f));
    child.transform().set_local_position(Vec3(5.0f, 0.0f, 0.0f)); // game code nudging a widget

    struct Case {
        Vec2 screen;
        float match;
    };
    for (const Case c : {Case{{1280, 720}, 0.5f}, Case{{2560, 1440}, 0.5f}, Case{{1920, 720}, 0.5f},
                         Case{{1920, 720}, 0.0f}, Case{{1920, 720}, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        canvas->match_width_or_height = c.match;
        scene.extension<UiScene>().layout(c.screen);
        // Match blends the two screen ratios as powers: 1920x720 gives 1.5 at match 0, 1 at match
        // 1 and sqrt(1.5), about 1.22, at 0.5.
        const float s =
            std::pow(c.screen.x / 1280.0f, 1.0f - c.match) * std::pow(c.screen.y / 720.0f, c.match);
        const float w = c.screen.x, h = c.screen.y;
        auto expect_rect = [&](const GameObject& g, Vec2 min, Vec2 max) {
            const ScreenRect& r = g.get_component<UiRect>()->screen_rect();
            EXPECT_NEAR(r.min.x, min.x, 1e-3f) << g.name();
            EXPECT_NEAR(r.min.y, min.y, 1e-3f) << g.name();
            EXPECT_NEAR(r.max.x, max.x, 1e-3f) << g.name();
            EXPECT_NEAR(r.max.y, max.y, 1e-3f) << g.name();
        };
        expect_rect(corner, Vec2(w - 220.0f * s, 20.0f * s), Vec2(w - 20.0f * s, 120.0f * s));
        expect_rect(bar, Vec2(20.0f * s, h - 60.0f * s), Vec2(w - 20.0f * s, h - 10.0f * s));
        // The panel's left edge is 200 left of centre; the offset 10 and the nudge 5 bring the
        // child to -185, and its width of 50 to -135.
        expect_rect(child, Vec2(w / 2 - 185.0f * s, h / 2 - 10.0f * s),
                    Vec2(w / 2 - 135.0f * s, h / 2 + 10.0f * s));
        EXPECT_FLOAT_EQ(corner.get_component<UiRect>()->canvas_scale(), s);
    }
}

TEST_F(UiLayoutTest, HiddenWidgetsAndTheirChildrenAreNotLaidOut) {
    auto& panel = widget("panel", Vec2(0.0f), Vec2(400.0f, 300.0f));
    widget("child", Vec2(0.0f), Vec2(50.0f, 20.0f), &panel.transform());
    // Canvas, panel and child make three nodes.
    EXPECT_EQ(scene.extension<UiScene>().layout(Screen::size()).size(), 3u);
    panel.set_active(false);
    EXPECT_EQ(scene.extension<UiScene>().layout(Screen::size()).size(), 1u) << "only the canvas";
    canvas_object->set_active(false);
    EXPECT_TRUE(scene.extension<UiScene>().layout(Screen::size()).empty());
}

} // namespace
