#include "platform/ads/AdSystem.h"

#include "platform/ads/AdNetworks.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"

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

/// Covers the screen; true when the player clicked the close button this frame.
bool draw_full_screen(ImDrawList& list, ImVec2 screen, const std::string& title) {
    list.AddRectFilled(ImVec2(0, 0), screen, k_cover);
    const ImVec2 size = ImGui::CalcTextSize(title.c_str());
    list.AddText(ImVec2((screen.x - size.x) * 0.5f, (screen.y - size.y) * 0.5f), k_cover_text, title.c_str());
    const ImVec2 a(screen.x - k_close_size - 16.0f, 16.0f), b(screen.x - 16.0f, 16.0f + k_close_size);
    list.AddRect(a, b, k_cover_text, 6.0f, 0, 2.0f);
    list.AddLine(ImVec2(a.x + 16, a.y + 16), ImVec2(b.x - 16, b.y - 16), k_cover_text, 3.0f);
    list.AddLine(ImVec2(b.x - 16, a.y + 16), ImVec2(a.x + 16, b.y - 16), k_cover_text, 3.0f);
    return ImGui::IsMouseClicked(ImGuiMouseButton_Left) && ImGui::IsMouseHoveringRect(a, b, false);
}
} // namespace

void AdSystem::begin_frame(float real_dt) {
    AdNetworks::pump(real_dt);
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
            if (draw_full_screen(list, screen, rewarded ? "Rewarded ad" : "Interstitial ad")) {
                mobile->close_full_screen();
            }
        }
    }
    if (auto* video = dynamic_cast<DesktopVideoAds*>(&AdNetworks::video())) {
        if (video->showing() && draw_full_screen(list, screen, "Video ad")) video->close_full_screen();
    }
    return true;
}
