/*
 * Breaks a label's text into lines, measures them and draws them aligned within the widget's
 * rectangle. text_rect and draw each pick a font, run break_lines and place the block from its
 * line count, so a layout change in one has to be made in the other. The two font pointers are
 * shared by every label.
 */
#include "platform/ui/Label.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>

namespace {
ImFont* g_regular = nullptr;
ImFont* g_bold = nullptr;

// Null when there is no ImGui context or its atlas holds no font, so callers check before
// measuring.
ImFont* font_for(bool bold) {
    if (bold && g_bold) return g_bold;
    if (g_regular) return g_regular;
    if (!ImGui::GetCurrentContext() || ImGui::GetIO().Fonts->Fonts.empty()) return nullptr;
    return ImGui::GetIO().Fonts->Fonts[0];
}

// Points into the label's own string, so it is valid only until that text changes.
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

namespace {
// The text broken into lines (at newlines, and at word boundaries when wrapping), each with its
// width in pixels.
void break_lines(const Label& l, ImFont* font, float size, float wrap_width, std::vector<Line>& lines) {
    lines.clear();
    const float scale = size / font->FontSize;
    const char* p = l.text.data();
    const char* const end = l.text.data() + l.text.size();
    // With <= a trailing newline still yields a last, empty line: "a\n" gives two.
    while (p <= end) {
        const char* nl = std::find(p, end, '\n');
        const char* line_end = nl;
        if (l.wrap) {
            const char* cut = font->CalcWordWrapPositionA(scale, p, nl, wrap_width);
            // A cut that makes no progress is ignored, since p could then stay put and the loop
            // never end; the line runs on to the newline instead.
            if (cut < nl && cut > p) line_end = cut;
        }
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, p, line_end).x;
        lines.push_back({p, line_end, w});
        if (line_end == end) break;
        p = line_end == nl ? nl + 1 : line_end;
        while (l.wrap && line_end != nl && p < nl && *p == ' ')
            ++p; // a wrapped line drops its leading spaces
    }
}
} // namespace

ScreenRect Label::text_rect(const ScreenRect& r, float scale) const {
    ImFont* font = font_for(bold);
    const float size = font_size * scale;
    // TextAlign is laid out row by row, three to a row: LowerCenter is 7, so column 7 % 3 = 1 and
    // row 7 / 3 = 2. Reordering the enum breaks this.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    if (!font || text.empty() || size <= 0.0f || !font->IsLoaded()) {
        const Vec2 at(column == 0 ? r.min.x : (column == 1 ? r.center().x : r.max.x),
                      row == 0 ? r.min.y : (row == 1 ? r.center().y : r.max.y));
        return ScreenRect{at, at};
    }
    // Kept between calls to reuse its storage; break_lines clears it first.
    static thread_local std::vector<Line> lines;
    break_lines(*this, font, size, wrap ? std::max(r.size().x, 1.0f) : 0.0f, lines);
    float width = 0.0f;
    for (const Line& l : lines) width = std::max(width, l.width);
    // Each line is size pixels tall: three lines at 20 make 60, so a middle row starts 30 above
    // the centre.
    const float block = size * static_cast<float>(lines.size());
    const float y = row == 0 ? r.min.y : (row == 1 ? r.center().y - 0.5f * block : r.max.y - block);
    const float x = column == 0 ? r.min.x : (column == 1 ? r.center().x - 0.5f * width : r.max.x - width);
    return ScreenRect{Vec2(x, y), Vec2(x + width, y + block)};
}

void Label::draw(const UiDrawContext& ctx) const {
    ImFont* font = font_for(bold);
    const unsigned int col = ui_detail::pack_color(color, ctx.tint);
    if (!font || text.empty() || (col & IM_COL32_A_MASK) == 0 || !font->IsLoaded()) return;
    const float size = font_size * ctx.scale;
    if (size <= 0.0f) return;
    const ScreenRect& r = ctx.rect;
    static thread_local std::vector<Line> lines;
    break_lines(*this, font, size, wrap ? std::max(r.size().x, 1.0f) : 0.0f, lines);

    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float block = size * static_cast<float>(lines.size());
    float y = row == 0 ? r.min.y : (row == 1 ? r.center().y - 0.5f * block : r.max.y - block);
    // True when font_for fell back from bold; a second copy shifted right then thickens the
    // strokes, by 2 pixels at size 48.
    const bool fake_bold = bold && font != g_bold;
    const float shift = std::max(1.0f, size / 24.0f);
    const unsigned int edge = outline.w > 0.0f ? ui_detail::pack_color(outline, ctx.tint) : 0u;
    const float o = std::max(1.0f, size / 20.0f);
    for (const Line& l : lines) {
        // Each line is aligned by its own width, while text_rect uses the widest.
        const float x =
            column == 0 ? r.min.x : (column == 1 ? r.center().x - 0.5f * l.width : r.max.x - l.width);
        // The edge copies go in before the text so that it covers them.
        if ((edge & IM_COL32_A_MASK) != 0) {
            for (const ImVec2 d : {ImVec2(-o, 0), ImVec2(o, 0), ImVec2(0, -o), ImVec2(0, o), ImVec2(o, o)})
                ctx.draw_list->AddText(font, size, ImVec2(x + d.x, y + d.y), edge, l.begin, l.end);
        }
        ctx.draw_list->AddText(font, size, ImVec2(x, y), col, l.begin, l.end);
        if (fake_bold) ctx.draw_list->AddText(font, size, ImVec2(x + shift, y), col, l.begin, l.end);
        y += size;
    }
}
