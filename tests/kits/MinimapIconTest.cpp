// Minimap marker shapes point along their object's heading on the map (up = north, clockwise).
#include "platform/kits/MinimapIcon.h"
#include "platform/render/ImGuiSetup.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <vector>

namespace {

/// The drawn vertex farthest from the icon's centre.
Vec2 farthest(const MinimapIcon& icon) {
    ImDrawList dl(ImGui::GetDrawListSharedData());
    dl.AddDrawCmd();
    draw_minimap_icon(dl, icon);
    Vec2 best = icon.at;
    for (const ImDrawVert& v : dl.VtxBuffer) {
        const Vec2 p(v.pos.x, v.pos.y);
        if (glm::length(p - icon.at) > glm::length(best - icon.at)) best = p;
    }
    return best;
}

TEST(MinimapIcon, TanksPointTheirBarrelAndHelicoptersTheirTailAlongTheHeading) {
    ASSERT_TRUE(ImGuiSetup::ensure());
    const float k_pi = 3.14159265f;
    struct Case {
        MarkerIcon kind;
        float heading;
        Vec2 direction; // on screen, y down, from the centre to the farthest point
    };
    const Case cases[] = {
        {MarkerIcon::Tank, 0.0f, {0, -1}},           // heading north: barrel up
        {MarkerIcon::Tank, k_pi / 2, {1, 0}},        // east: right
        {MarkerIcon::Tank, k_pi, {0, 1}},            // south: down
        {MarkerIcon::Helicopter, 0.0f, {0, 1}},      // the tail trails behind
        {MarkerIcon::Helicopter, -k_pi / 2, {1, 0}}, // heading west: tail to the east
        {MarkerIcon::Arrow, k_pi / 2, {1, 0}},
    };
    for (const Case& c : cases) {
        MinimapIcon icon;
        icon.kind = c.kind;
        icon.at = Vec2(100, 100);
        icon.radius = 10.0f;
        icon.heading = c.heading;
        const Vec2 d = glm::normalize(farthest(icon) - icon.at);
        EXPECT_GT(glm::dot(d, c.direction), 0.97f) << static_cast<int>(c.kind) << " heading " << c.heading;
    }
    // The rotor turns; the tail does not.
    MinimapIcon heli;
    heli.kind = MarkerIcon::Helicopter;
    heli.at = Vec2(50, 50);
    heli.radius = 10.0f;
    auto blade_tip = [&](float rotor) {
        heli.rotor = rotor;
        ImDrawList dl(ImGui::GetDrawListSharedData());
        dl.AddDrawCmd();
        draw_minimap_icon(dl, heli);
        // The blades are drawn last: their last vertices.
        const ImDrawVert& v = dl.VtxBuffer.back();
        return Vec2(v.pos.x, v.pos.y);
    };
    EXPECT_GT(glm::length(blade_tip(0.0f) - blade_tip(0.6f)), 2.0f);
    // Still the end of the tail boom, 1.6 radii behind the centre (a corner of it, outline included).
    const Vec2 tail = farthest(heli);
    EXPECT_NEAR(tail.y, 66.0f, 1.0f);
    EXPECT_NEAR(tail.x, 50.0f, 2.5f);
}

} // namespace
