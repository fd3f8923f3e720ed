// What widgets draw: fills kept to 0..1, text alignment and wrapping, the pressed look.
#include "UiFixture.h"

#include "platform/render/ImGuiSetup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"

#include <imgui.h>

#include <cfloat>
#include <cmath>

namespace {

// Draws widgets into ImGui's background draw list without a window and judges them by the vertices
// that were added. The fixture keeps an ImGui frame open through each test; draw() lays out the
// scene, draws it, and reduces the new vertices to a count, a bounding box and the first colour.
// Tests change a widget's fields and draw again within that same frame.
struct Drawn {
    int vertices = 0;
    // Starts inside out, so the first vertex sets both corners; with no vertices it stays that
    // way, hence the checks on the count before bounds are read.
    ScreenRect bounds{Vec2(FLT_MAX), Vec2(-FLT_MAX)};
    ImU32 first_color = 0;
};

class UiDrawTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        ImGuiSetup::ensure();
        ImGui::GetIO().DisplaySize = ImVec2(1280.0f, 720.0f);
        // Draw lists can be filled only between NewFrame and EndFrame, which TearDown calls.
        ImGui::NewFrame();
    }
    void TearDown() override {
        ImGui::EndFrame();
        UiFixture::TearDown();
    }
    /// Lays out and draws the scene; the bounds of what was drawn.
    Drawn draw() {
        ImDrawList& dl = *ImGui::GetBackgroundDrawList();
        // The list keeps growing during the frame, so only vertices past this mark belong to the
        // current call.
        const int before = dl.VtxBuffer.Size;
        UiScene& ui = scene.extension<UiScene>();
        ui.layout(Screen::size());
        ui.draw(dl);
        Drawn d;
        for (int i = before; i < dl.VtxBuffer.Size; ++i) {
            const ImDrawVert& v = dl.VtxBuffer[i];
            if (d.vertices++ == 0) d.first_color = v.col;
            d.bounds.min = glm::min(d.bounds.min, Vec2(v.pos.x, v.pos.y));
            d.bounds.max = glm::max(d.bounds.max, Vec2(v.pos.x, v.pos.y));
        }
        return d;
    }
};

TEST_F(UiDrawTest, FillAmountsStayWithinZeroToOne) {
    struct Set {
        float given, kept;
    };
    Image& probe = widget("probe", Vec2(0.0f), Vec2(10.0f)).add_component<Image>();
    // NaN compares false with everything, so a plain pair of comparisons could let it through; it
    // must end as 0.
    for (const Set s : {Set{1.5f, 1.0f}, Set{-0.2f, 0.0f}, Set{0.3f, 0.3f}, Set{NAN, 0.0f}}) {
        probe.set_fill_amount(s.given);
        EXPECT_FLOAT_EQ(probe.fill_amount, s.kept) << s.given;
    }

    // Hidden so that the draws below measure the bar alone.
    probe.game_object().set_active(false);

    // A bar 400 x 100 at the centre of the screen: x 440..840, y 310..410.
    Image& bar = widget("bar", Vec2(0.0f), Vec2(400.0f, 100.0f)).add_component<Image>();
    struct Case {
        FillMethod method;
        int origin;
        float amount; // written straight into the field, as game code may
        ScreenRect expected;
    };
    // A quarter of the 400 wide bar is 100: origin 0 keeps x 440..540, origin 1 keeps 740..840.
    // Vertical origin 0 fills from the bottom, so half of the height leaves y 360..410. With None
    // the amount is ignored, even at -3.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 2.0f, {{440, 310}, {840, 410}}},
        {FillMethod::Horizontal, 0, 0.25f, {{440, 310}, {540, 410}}},
        {FillMethod::Horizontal, 1, 0.25f, {{740, 310}, {840, 410}}},
        {FillMethod::Vertical, 0, 0.5f, {{440, 360}, {840, 410}}},
        {FillMethod::Vertical, 1, 0.5f, {{440, 310}, {840, 360}}},
        {FillMethod::None, 0, -3.0f, {{440, 310}, {840, 410}}},
    };
    for (const Case& c : cases) {
        bar.fill_method = c.method;
        bar.fill_origin = c.origin;
        // This bypasses set_fill_amount, so the drawing code has to limit the amount itself: 2.0
        // must draw the full bar and no more.
        bar.fill_amount = c.amount;
        const Drawn d = draw();
        ASSERT_GT(d.vertices, 0);
        EXPECT_NEAR(d.bounds.min.x, c.expected.min.x, 0.01f) << c.amount;
        EXPECT_NEAR(d.bounds.min.y, c.expected.min.y, 0.01f) << c.amount;
        EXPECT_NEAR(d.bounds.max.x, c.expected.max.x, 0.01f) << c.amount;
        EXPECT_NEAR(d.bounds.max.y, c.expected.max.y, 0.01f) << c.amount;
    }
    bar.fill_method = FillMethod::Horizontal;
    bar.fill_amount = -1.0f;
    EXPECT_EQ(draw().vertices, 0) << "below 0 draws nothing";

    // A quarter of a radial fill from the top, clockwise: the upper right quarter.
    bar.fill_method = FillMethod::Radial;
    bar.fill_amount = 0.25f;
    const Drawn quarter = draw();
    ASSERT_GT(quarter.vertices, 0);
    // The bar's centre is (640, 360), so the upper right quarter lies right of 640 and above 360,
    // with half a pixel of slack.
    EXPECT_GE(quarter.bounds.min.x, 640.0f - 0.5f);
    EXPECT_LE(quarter.bounds.max.y, 360.0f + 0.5f);
}

TEST_F(UiDrawTest, LabelsAlignAndWrapInTheirRectangle) {
    // Centred on a 1280 x 720 screen, the rectangle also spans y 260..460, which gives the edges
    // expected below.
    Label& label = widget("label", Vec2(0.0f), Vec2(400.0f, 200.0f)).add_component<Label>(); // x 440..840
    label.text = "Required points";
    label.font_size = 30.0f;
    label.alignment = TextAlign::UpperRight;
    Drawn d = draw();
    ASSERT_GT(d.vertices, 0);
    // The bounds come from glyph shapes, which need not touch the rectangle's edge, so a few
    // pixels are allowed.
    EXPECT_NEAR(d.bounds.max.x, 840.0f, 4.0f);
    EXPECT_GT(d.bounds.min.x, 500.0f);
    EXPECT_NEAR(d.bounds.min.y, 260.0f, 8.0f);
    label.alignment = TextAlign::LowerLeft;
    d = draw();
    EXPECT_NEAR(d.bounds.min.x, 440.0f, 4.0f);
    EXPECT_NEAR(d.bounds.max.y, 460.0f, 8.0f);

    label.alignment = TextAlign::UpperLeft;
    label.text = "Be the Monster Hero and Destroy All Helicopters";
    label.wrap = true;
    d = draw();
    EXPECT_LE(d.bounds.max.x, 840.0f + 1.0f);
    // One line is about 30 high, so more than 45 means at least a second line.
    EXPECT_GT(d.bounds.size().y, 1.5f * 30.0f) << "wrapped over two lines or more";
}

// The panel is white, so the first vertex shows the button's tint unchanged: 0.5 becomes 128 of
// 255.
TEST_F(UiDrawTest, APressedButtonIsDrawnWithItsPressedTint) {
    auto& g = widget("button", Vec2(0.0f), Vec2(200.0f, 100.0f));
    g.add_component<Panel>().color = Color(1.0f);
    Button& b = g.add_component<Button>();
    b.pressed_color = Color(0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ(draw().first_color, IM_COL32(255, 255, 255, 255));
    press(1, at(0.0f, 0.0f));
    handle();
    EXPECT_EQ(draw().first_color, IM_COL32(128, 128, 128, 255));
    // Pointer 1 is still down, so this also shows that the disabled look wins over the pressed
    // one.
    b.interactable = false;
    EXPECT_EQ(draw().first_color, IM_COL32(199, 199, 199, 128));
}

TEST_F(UiDrawTest, TheUiSystemDrawsIntoTheOpenImGuiFrameOnly) {
    widget("panel", Vec2(0.0f), Vec2(200.0f, 100.0f)).add_component<Panel>();
    UiSystem system;
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    const int before = dl.VtxBuffer.Size;
    system.render(scene);
    EXPECT_GT(dl.VtxBuffer.Size, before);
    ImGui::EndFrame();
    system.render(scene); // no frame open: nothing to draw into, and no failure
    // Reopened because TearDown ends a frame and needs one open.
    ImGui::NewFrame();
}

} // namespace
