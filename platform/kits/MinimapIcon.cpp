/*
 * Builds each marker shape from ImGui primitives, with sizes given as multiples of the icon's
 * radius. Shapes with a direction pass their corners through local, which turns them by the
 * heading and moves them to the icon's centre. Later primitives cover earlier ones, so the order
 * of calls within a shape matters.
 */
#include "platform/kits/MinimapIcon.h"

#include <imgui.h>

#include <cmath>

namespace {
// A point `forward` pixels along the heading and `right` pixels to its right, from the centre.
ImVec2 local(const MinimapIcon& icon, float right, float forward) {
    const float s = std::sin(icon.heading), c = std::cos(icon.heading);
    // Screen y grows downwards, hence the minus on the forward term. At heading 0 forward is up;
    // at a quarter turn forward points to screen right and right points down.
    return ImVec2(icon.at.x + s * forward + c * right, icon.at.y - c * forward + s * right);
}

void quad(ImDrawList& dl, const MinimapIcon& icon, float half_w, float back, float front, ImU32 col,
          bool outline) {
    // The corners go round the outline; swapping two neighbours would make the quad cross itself.
    const ImVec2 p[4] = {local(icon, -half_w, back), local(icon, half_w, back), local(icon, half_w, front),
                         local(icon, -half_w, front)};
    dl.AddQuadFilled(p[0], p[1], p[2], p[3], col);
    if (outline) dl.AddQuad(p[0], p[1], p[2], p[3], icon.edge, 1.5f);
}
} // namespace

void draw_minimap_icon(ImDrawList& dl, const MinimapIcon& icon) {
    const float r = icon.radius;
    const ImVec2 centre(icon.at.x, icon.at.y);
    switch (icon.kind) {
    case MarkerIcon::Dot:
        dl.AddCircleFilled(centre, r, icon.fill, 12);
        dl.AddCircle(centre, r, icon.edge, 12, 1.5f);
        break;
    case MarkerIcon::Arrow: {
        const ImVec2 tip = local(icon, 0.0f, r * 1.4f);
        // cos(2.5) is negative, which puts these corners behind the centre: for a radius of 10 the
        // tip is 14 ahead and the corners are about 6 aside and 8 back.
        const ImVec2 l = local(icon, -r * std::sin(2.5f), r * std::cos(2.5f));
        const ImVec2 rr = local(icon, r * std::sin(2.5f), r * std::cos(2.5f));
        dl.AddTriangleFilled(tip, l, rr, icon.fill);
        dl.AddTriangle(tip, l, rr, icon.edge, 1.5f);
        break;
    }
    case MarkerIcon::Tank:
        // Hull with tracks along its sides, the turret on top, the barrel out along the heading.
        quad(dl, icon, r * 0.75f, -r, r, icon.fill, true);
        quad(dl, icon, r * 0.12f, 0.0f, r * 1.8f, icon.edge, false);
        // The larger disc hides the barrel's inner end and shows as a dark ring around the smaller
        // one.
        dl.AddCircleFilled(centre, r * 0.45f, icon.edge, 10);
        dl.AddCircleFilled(centre, r * 0.32f, icon.fill, 10);
        break;
    case MarkerIcon::Helicopter: {
        // Tail boom behind, the body, then the two rotor blades across everything.
        quad(dl, icon, r * 0.14f, -r * 1.6f, 0.0f, icon.fill, true);
        dl.AddCircleFilled(centre, r * 0.6f, icon.fill, 12);
        dl.AddCircle(centre, r * 0.6f, icon.edge, 12, 1.5f);
        for (int blade = 0; blade < 2; ++blade) {
            // Each line spans both sides of the centre, so two lines a quarter turn apart make a
            // four-armed cross. Its angle does not include the heading.
            const float a = icon.rotor + static_cast<float>(blade) * 1.5707963f;
            const ImVec2 d(std::sin(a) * r * 1.3f, -std::cos(a) * r * 1.3f);
            dl.AddLine(ImVec2(centre.x - d.x, centre.y - d.y), ImVec2(centre.x + d.x, centre.y + d.y),
                       icon.edge, std::max(1.5f, r * 0.22f));
        }
        break;
    }
    }
}
