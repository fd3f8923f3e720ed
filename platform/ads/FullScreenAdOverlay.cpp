/*
 * Puts one on-screen face on the ads that the two desktop networks report as showing. current()
 * turns their state into a View of times, and handle_input() and draw() each build a fresh one, so
 * the overlay keeps no state of its own. A video takes precedence over a mobile ad, both in
 * current() and in close_current(). With no ad up, input is left untouched and nothing is drawn.
 */
#include "platform/ads/FullScreenAdOverlay.h"

#include "platform/ads/AdNetworks.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr float k_pi = 3.14159265f;
constexpr ImU32 k_cover = IM_COL32(16, 18, 24, 250);
constexpr ImU32 k_cover_text = IM_COL32(235, 235, 235, 255);
constexpr ImU32 k_dim_text = IM_COL32(160, 168, 180, 255);
constexpr ImU32 k_progress = IM_COL32(255, 210, 60, 255);
constexpr ImU32 k_button_fill = IM_COL32(0, 0, 0, 150);
/// Size of the corner button as a share of the screen's shorter side (56 px at 720 lines), so
/// a finger finds it on a phone as well as a mouse on a monitor.
constexpr float k_corner_share = 56.0f / 720.0f;

// Null when the network in use is another implementation, in which case the overlay has no mobile
// ad to show.
DesktopMobileAds* mobile() {
    return dynamic_cast<DesktopMobileAds*>(&AdNetworks::mobile());
}
DesktopVideoAds* video() {
    return dynamic_cast<DesktopVideoAds*>(&AdNetworks::video());
}

// 720 lines give a scale of 1 and 1080 give 1.5; a shorter side of 360 would give 0.5 and is
// raised to 0.6.
float text_scale(Vec2 screen) {
    return std::max(0.6f, std::min(screen.x, screen.y) / 720.0f);
}

void centred_text(ImDrawList& list, float size, ImVec2 centre, ImU32 colour, const char* text) {
    ImFont* font = ImGui::GetFont();
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text);
    list.AddText(font, size, ImVec2(centre.x - extent.x * 0.5f, centre.y - extent.y * 0.5f), colour, text);
}
} // namespace

int FullScreenAdOverlay::View::countdown() const {
    // Rounds up so that the count reaches 0 just as closing is allowed: with 3 s to wait, 0.5 s
    // gives 3 and 2.2 s gives 1. The 1e-6 matches closable() and keeps rounding noise from adding
    // a second.
    return std::max(0, static_cast<int>(std::ceil(closable_after - seconds - 1e-6)));
}

const char* FullScreenAdOverlay::View::button_text() const {
    return kind == Kind::Video && seconds + 1e-6 < ends_after ? "Skip" : "Close";
}

std::optional<FullScreenAdOverlay::View> FullScreenAdOverlay::current() {
    if (DesktopVideoAds* v = video(); v && v->showing()) {
        View view;
        view.kind = View::Kind::Video;
        view.seconds = v->showing_seconds();
        view.closable_after = v->config().video_skip_after_seconds;
        // Never below the skip time: a 4 s video with a 5 s skip ends at 5, so its button first
        // appears as "Close".
        view.ends_after = std::max(v->config().video_seconds, v->config().video_skip_after_seconds);
        return view;
    }
    if (DesktopMobileAds* m = mobile()) {
        if (const auto showing = m->showing()) {
            View view;
            view.kind = showing->kind == DesktopMobileAds::Kind::Rewarded ? View::Kind::Rewarded
                                                                          : View::Kind::Interstitial;
            view.seconds = showing->seconds;
            view.closable_after = m->config().close_after_seconds;
            view.reward_after = m->config().reward_after_seconds;
            return view;
        }
    }
    return std::nullopt;
}

// On a 1280x720 screen the side is 56 and the margin 16, giving x 1208 to 1264 and y 16 to 72.
// Below a shorter side of about 514 px the 40 px minimum applies. handle_input() and draw() both
// use this, so they need the same screen size for taps to land on the drawn button.
ScreenRect FullScreenAdOverlay::corner_button(Vec2 screen) {
    const float side = std::max(40.0f, std::min(screen.x, screen.y) * k_corner_share);
    const float margin = side * (16.0f / 56.0f);
    return ScreenRect{Vec2(screen.x - side - margin, margin), Vec2(screen.x - margin, margin + side)};
}

// Must test in the same order as current(), or a tap would close an ad the player cannot see. A
// mobile ad under the video keeps its count running and may be closable as soon as it is
// uncovered.
void FullScreenAdOverlay::close_current() {
    if (DesktopVideoAds* v = video(); v && v->showing()) {
        v->close_full_screen();
    } else if (DesktopMobileAds* m = mobile()) {
        m->close_full_screen();
    }
}

void FullScreenAdOverlay::handle_input() {
    const std::optional<View> view = current();
    if (!view) return;
    bool close = false;
    if (view->closable()) {
        const ScreenRect button = corner_button(Screen::size());
        for (const PointerEvent& e : VirtualInput::pointer_events()) {
            if (e.kind == PointerEvent::Kind::Up && button.contains(e.position)) close = true;
        }
        close = close || VirtualInput::back_pressed() || VirtualInput::nav_pressed(NavCommand::Submit);
    }
    // Cleared after the checks above have read them, and also while the ad cannot be closed yet.
    VirtualInput::clear_pointer_events();
    VirtualInput::consume_back();
    VirtualInput::consume_nav();
    if (close) close_current();
}

void FullScreenAdOverlay::draw(ImDrawList& list, Vec2 screen) {
    const std::optional<View> view = current();
    if (!view) return;
    const float k = text_scale(screen);
    list.AddRectFilled(ImVec2(0, 0), ImVec2(screen.x, screen.y), k_cover);
    const char* title = view->kind == View::Kind::Video      ? "Video ad"
                        : view->kind == View::Kind::Rewarded ? "Rewarded ad"
                                                             : "Interstitial ad";
    const ImVec2 middle(screen.x * 0.5f, screen.y * 0.5f);
    centred_text(list, 40.0f * k, ImVec2(middle.x, middle.y - 20.0f * k), k_cover_text, title);
    char line[64];
    if (view->kind == View::Kind::Rewarded && view->reward_after > 0.0) {
        const double left = view->reward_after - view->seconds;
        if (left > 0.0)
            std::snprintf(line, sizeof line, "Reward in %d s", static_cast<int>(std::ceil(left - 1e-6)));
        else
            std::snprintf(line, sizeof line, "Reward granted");
        centred_text(list, 24.0f * k, ImVec2(middle.x, middle.y + 30.0f * k), k_dim_text, line);
    }
    // The test also keeps the division below from a zero length. At 5 s of 15 the bar covers a
    // third of the width.
    if (view->kind == View::Kind::Video && view->ends_after > 0.0) {
        // The video's progress along the bottom edge.
        const float done = static_cast<float>(std::clamp(view->seconds / view->ends_after, 0.0, 1.0));
        list.AddRectFilled(ImVec2(0, screen.y - 6.0f * k), ImVec2(screen.x * done, screen.y), k_progress);
    }

    const ScreenRect corner = corner_button(screen);
    const ImVec2 a(corner.min.x, corner.min.y), b(corner.max.x, corner.max.y);
    const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float side = b.x - a.x;
    if (!view->closable()) {
        // The countdown: a ring that empties and the seconds left.
        const float left = static_cast<float>(
            std::clamp(1.0 - view->seconds / std::max(view->closable_after, 1e-6), 0.0, 1.0));
        list.AddCircle(c, side * 0.45f, k_dim_text, 32, 2.0f);
        // The arc starts at the top and, with y pointing down, sweeps clockwise over the dim ring:
        // 1.5 s into a 3 s wait, left is 0.5 and it ends at the bottom.
        list.PathArcTo(c, side * 0.45f, -k_pi * 0.5f, -k_pi * 0.5f + 2.0f * k_pi * left, 32);
        list.PathStroke(k_cover_text, 0, 3.0f);
        std::snprintf(line, sizeof line, "%d", view->countdown());
        centred_text(list, side * 0.45f, c, k_cover_text, line);
        if (view->kind == View::Kind::Video) {
            std::snprintf(line, sizeof line, "Skip in %d", view->countdown());
            const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(20.0f * k, 1e9f, 0.0f, line);
            list.AddText(ImGui::GetFont(), 20.0f * k,
                         ImVec2(a.x - extent.x - 12.0f * k, c.y - extent.y * 0.5f), k_dim_text, line);
        }
        return;
    }
    list.AddRectFilled(a, b, k_button_fill, 6.0f);
    list.AddRect(a, b, k_cover_text, 6.0f, 0, 2.0f);
    const float inset = side * 0.29f;
    list.AddLine(ImVec2(a.x + inset, a.y + inset), ImVec2(b.x - inset, b.y - inset), k_cover_text, 3.0f);
    list.AddLine(ImVec2(b.x - inset, a.y + inset), ImVec2(a.x + inset, b.y - inset), k_cover_text, 3.0f);
    const char* text = view->button_text();
    const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(22.0f * k, 1e9f, 0.0f, text);
    // Right-aligned: the text's own width is subtracted so that it ends 12 scaled pixels left of
    // the button.
    list.AddText(ImGui::GetFont(), 22.0f * k, ImVec2(a.x - extent.x - 12.0f * k, c.y - extent.y * 0.5f),
                 k_cover_text, text);
}
