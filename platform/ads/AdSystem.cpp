#include "platform/ads/AdSystem.h"

#include "platform/ads/AdNetworks.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/input/Screen.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/UiRect.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace {
constexpr ImU32 k_banner_fill = IM_COL32(250, 250, 250, 255);
constexpr ImU32 k_banner_edge = IM_COL32(60, 120, 220, 255);
constexpr ImU32 k_text = IM_COL32(40, 40, 40, 255);
constexpr ImU32 k_cover = IM_COL32(16, 18, 24, 250);
constexpr ImU32 k_cover_text = IM_COL32(235, 235, 235, 255);
constexpr float k_close_size = 56.0f;

void draw_banner(ImDrawList& list, const AdRect& r, const std::string& unit) {
    const ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
    list.AddRectFilled(a, b, k_banner_fill);
    list.AddRect(a, b, k_banner_edge, 0.0f, 0, 2.0f);
    list.PushClipRect(a, b, true);
    list.AddText(nullptr, 15.0f, ImVec2(r.x + 8.0f, r.y + 6.0f), k_text, "Ad");
    list.AddText(nullptr, 13.0f, ImVec2(r.x + 8.0f, r.y + 26.0f), k_text, unit.c_str());
    list.PopClipRect();
}

/// The close button of a full-screen ad, in drawable pixels from the top-left.
ScreenRect close_button(Vec2 screen) {
    return ScreenRect{Vec2(screen.x - k_close_size - 16.0f, 16.0f), Vec2(screen.x - 16.0f, 16.0f + k_close_size)};
}

/// Covers the screen, with the close button at close_button().
void draw_full_screen(ImDrawList& list, ImVec2 screen, const std::string& title) {
    list.AddRectFilled(ImVec2(0, 0), screen, k_cover);
    const ImVec2 size = ImGui::CalcTextSize(title.c_str());
    list.AddText(ImVec2((screen.x - size.x) * 0.5f, (screen.y - size.y) * 0.5f), k_cover_text, title.c_str());
    const ScreenRect close = close_button(Vec2(screen.x, screen.y));
    const ImVec2 a(close.min.x, close.min.y), b(close.max.x, close.max.y);
    list.AddRect(a, b, k_cover_text, 6.0f, 0, 2.0f);
    list.AddLine(ImVec2(a.x + 16, a.y + 16), ImVec2(b.x - 16, b.y - 16), k_cover_text, 3.0f);
    list.AddLine(ImVec2(b.x - 16, a.y + 16), ImVec2(a.x + 16, b.y - 16), k_cover_text, 3.0f);
}
} // namespace

void AdSystem::begin_frame(float real_dt) {
    AdNetworks::pump(real_dt);
    // A full-screen ad covers the game: a finger or click released on its close button closes
    // it, and no press of this frame reaches the widgets under it. (The UI runs after us.)
    auto* mobile = dynamic_cast<DesktopMobileAds*>(&AdNetworks::mobile());
    auto* video = dynamic_cast<DesktopVideoAds*>(&AdNetworks::video());
    const bool video_up = video && video->showing();
    const bool mobile_up = mobile && mobile->showing();
    if (!video_up && !mobile_up) return;
    const ScreenRect close = close_button(Screen::size());
    for (const PointerEvent& e : VirtualInput::pointer_events()) {
        if (e.kind != PointerEvent::Kind::Up || !close.contains(e.position)) continue;
        // The video ad is drawn on top, so it is the one the button belongs to.
        if (video_up) {
            video->close_full_screen();
        } else {
            mobile->close_full_screen();
        }
        break;
    }
    VirtualInput::clear_pointer_events();
}

void AdSystem::render(Scene& /*scene*/) {
    drawn_ = draw();
}

void AdSystem::end_frame() {
    if (!drawn_) draw();
    drawn_ = false;
}

bool AdSystem::draw() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    if (!context || !context->WithinFrameScope) return false;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    if (auto* mobile = dynamic_cast<DesktopMobileAds*>(&AdNetworks::mobile())) {
        for (const DesktopMobileAds::AdInfo& b : mobile->visible_banners()) {
            draw_banner(list, ad_banner_rect(b.size, b.position, screen.x, screen.y), b.unit);
        }
        if (auto showing = mobile->showing()) {
            const bool rewarded = showing->kind == DesktopMobileAds::Kind::Rewarded;
            draw_full_screen(list, screen, rewarded ? "Rewarded ad" : "Interstitial ad");
        }
    }
    if (auto* video = dynamic_cast<DesktopVideoAds*>(&AdNetworks::video())) {
        if (video->showing()) draw_full_screen(list, screen, "Video ad");
    }
    return true;
}
