/*
 * Draws a text block: picks a font, splits the text into measured lines, then places each line by
 * the alignment and adds it to the draw list. The two fonts are shared by all labels and stay as
 * last given to set_fonts, which does not load or own them.
 */
#include "platform/ui/Label.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace {
ImFont* g_regular = nullptr;
ImFont* g_bold = nullptr;

ImFont* font_for(bool bold) {
    if (bold && g_bold) return g_bold;
    if (g_regular) return g_regular;
    if (!ImGui::GetCurrentContext() || ImGui::GetIO().Fonts->Fonts.empty()) return nullptr;
    return ImGui::GetIO().Fonts->Fonts[0];
}

// Pointers into the label's text, valid while that string is unchanged; width is in pixels.
struct Line {
    const char* begin;
    const char* end;
    float width;
};
} // namespace

void Label::set_fonts(ImFont* regular, ImFont* bold) {
    g_regular = regular;
    g_bold = bold;
}

void Label::draw(const UiDrawContext& ctx) const {
    ImFont* font = font_for(bold);
    const unsigned int col = ui_detail::pack_color(color, ctx.tint);
    if (!font || text.empty() || (col & IM_COL32_A_MASK) == 0 || !font->IsLoaded()) return;
    const float size = font_size * ctx.scale;
    if (size <= 0.0f) return;
    const ScreenRect& r = ctx.rect;
    const float wrap_width = wrap ? std::max(r.size().x, 1.0f) : 0.0f;
    // The wrap function measures at the font's native size, hence this ratio; the width it gets is
    // in pixels.
    const float scale = size / font->FontSize;

    // Break into lines: at newlines, and at word boundaries when wrapping.
    static thread_local std::vector<Line> lines;
    lines.clear();
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    while (p <= end) {
        const char* nl = std::find(p, end, '\n');
        const char* line_end = nl;
        if (wrap) {
            const char* cut = font->CalcWordWrapPositionA(scale, p, nl, wrap_width);
            // A cut at p would make no progress, so the line then runs on to the newline.
            if (cut < nl && cut > p) line_end = cut;
        }
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, line_end).x;
        lines.push_back({p, line_end, w});
        // Text ending in a newline still gets a last, empty line, which counts towards the block's
        // height.
        if (line_end == end) break;
        p = line_end == nl ? nl + 1 : line_end;
        while (wrap && line_end != nl && p < nl && *p == ' ') ++p; // a wrapped line drops its leading spaces
    }

    // Relies on the order of TextAlign: MiddleRight is 5, so column 2 (right) and row 1 (middle).
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float block = size * static_cast<float>(lines.size());
    float y = row == 0 ? r.min.y : (row == 1 ? r.center().y - 0.5f * block : r.max.y - block);
    const bool fake_bold = bold && font != g_bold;
    // Offset of the second pass for imitated bold: 2 pixels at size 48, at least 1.
    const float shift = std::max(1.0f, size / 24.0f);
    for (const Line& l : lines) {
        const float x =
            column == 0 ? r.min.x : (column == 1 ? r.center().x - 0.5f * l.width : r.max.x - l.width);
        ctx.draw_list->AddText(font, size, ImVec2(x, y), col, l.begin, l.end);
        if (fake_bold) ctx.draw_list->AddText(font, size, ImVec2(x + shift, y), col, l.begin, l.end);
        y += size;
    }
}
