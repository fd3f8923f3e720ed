#include "platform/ads/AdSystem.h"

#include "platform/ads/AdNetworks.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/ads/FullScreenAdOverlay.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace {
constexpr ImU32 k_banner_fill = IM_COL32(250, 250, 250, 255);
constexpr ImU32 k_banner_edge = IM_COL32(60, 120, 220, 255);
constexpr ImU32 k_text = IM_COL32(40, 40, 40, 255);
void draw_banner(ImDrawList& list, const AdRect& r, float scale, const std::string& unit) {
    const ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
    list.AddRectFilled(a, b, k_banner_fill);
    list.AddRect(a, b, k_banner_edge, 0.0f, 0, 2.0f * scale);
    // Keeps a long unit name inside the banner's rectangle.
    list.PushClipRect(a, b, true);
    list.AddText(nullptr, 15.0f * scale, ImVec2(r.x + 8.0f * scale, r.y + 6.0f * scale), k_text, "Ad");
    list.AddText(nullptr, 13.0f * scale, ImVec2(r.x + 8.0f * scale, r.y + 26.0f * scale), k_text,
                 unit.c_str());
    list.PopClipRect();
}
} // namespace

void AdSystem::begin_frame(float real_dt) {
    AdNetworks::pump(real_dt);
    // A full-screen ad covers the game and takes this frame's presses. (The UI runs after us.)
    FullScreenAdOverlay::handle_input();
}

void AdSystem::render(Scene& /*scene*/) {
    drawn_ = draw();
}

void AdSystem::end_frame() {
    // Covers a frame in which render() was not called or came when ImGui had no open frame.
    if (!drawn_) draw();
    drawn_ = false;
}

bool AdSystem::draw() {
    ImGuiContext* context = ImGui::GetCurrentContext();
    // The foreground list is usable between ImGui's NewFrame and EndFrame; false tells the caller
    // that nothing was drawn.
    if (!context || !context->WithinFrameScope) return false;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    // Another installed network fails this cast, and the banner drawing is skipped.
    if (auto* mobile = dynamic_cast<DesktopMobileAds*>(&AdNetworks::mobile())) {
        const float scale = ad_banner_scale(screen.x, screen.y);
        for (const DesktopMobileAds::AdInfo& b : mobile->visible_banners()) {
            draw_banner(list, ad_banner_rect(b.size, b.position, screen.x, screen.y, scale), scale, b.unit);
        }
    }
    FullScreenAdOverlay::draw(list, Vec2(screen.x, screen.y));
    return true;
}
