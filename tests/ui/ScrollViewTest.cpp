// A scroll view: dragging moves its content within the content's extent, and what lies outside
// the viewport neither draws nor takes presses.
#include "tests/ui/UiFixture.h"

#include "platform/core/SceneDriver.h"
#include "platform/ui/ScrollView.h"

TEST_F(UiFixture, DraggingScrollsWithinTheContentAndClipsPresses) {
    GameObject& view = widget("View", Vec2(0, 0), Vec2(400, 200));
    ScrollView& sv = view.add_component<ScrollView>();
    GameObject& content =
        widget("Content", Vec2(0, 0), Vec2(400, 500), &view.transform(), Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f));
    sv.content = Ref<UiRect>(content.get_component<UiRect>());
    // A button near the bottom of the content, below the viewport until scrolled to.
    Button& low = button("Low", Vec2(0, -450), Vec2(100, 40), &content.transform());
    low.game_object().get_component<UiRect>()->anchor_min = Vec2(0.5f, 1.0f);
    low.game_object().get_component<UiRect>()->anchor_max = Vec2(0.5f, 1.0f);
    SceneDriver::run_pending_starts(scene);

    EXPECT_EQ(hit(at(0, -350)), nullptr) << "outside the viewport: cut off";
    EXPECT_FLOAT_EQ(sv.max_offset(), 300.0f);

    press(1, at(0, -50));
    handle();
    move(1, at(0, 150)); // drag up by 200 canvas units: content moves up
    handle();
    EXPECT_FLOAT_EQ(sv.offset(), 200.0f);
    move(1, at(0, 600)); // far past the end: clamped
    handle();
    EXPECT_FLOAT_EQ(sv.offset(), 300.0f);
    release(1, at(0, 600));
    handle();
    EXPECT_EQ(hit(at(0, -50)), &low.game_object()) << "scrolled into view: it takes presses again";
    sv.scroll_to(-20.0f);
    EXPECT_FLOAT_EQ(sv.offset(), 0.0f);
}
