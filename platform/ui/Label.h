// A line or block of text drawn with the game's font: size, colour, alignment, wrapping, bold.
#pragma once

#include "platform/core/EnumNames.h"
#include "platform/ui/Graphic.h"

#include <string>

struct ImFont;

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
MH_ENUM_NAMES(TextAlign, {"upper_left", TextAlign::UpperLeft}, {"upper_center", TextAlign::UpperCenter},
              {"upper_right", TextAlign::UpperRight}, {"middle_left", TextAlign::MiddleLeft},
              {"middle_center", TextAlign::MiddleCenter}, {"middle_right", TextAlign::MiddleRight},
              {"lower_left", TextAlign::LowerLeft}, {"lower_center", TextAlign::LowerCenter},
              {"lower_right", TextAlign::LowerRight});

class Label : public Behaviour<Label, Graphic> {
  public:
    Label() { raycast_target = false; }

    std::string text;
    /// Canvas units (the height of a line at the reference resolution).
    float font_size = 24.0f;
    TextAlign alignment = TextAlign::MiddleCenter;
    /// Breaks lines at word boundaries to fit the rectangle's width.
    bool wrap = false;
    bool bold = false;

    /// Drawn behind the text, one pixel (scaled) around it, so that a line over the world reads
    /// on light and dark ground alike; alpha 0 (the default) draws none.
    Color outline{0.0f, 0.0f, 0.0f, 0.0f};

    void set_text(std::string value) { text = std::move(value); }
    void draw(const UiDrawContext& context) const override;
    /// Where the text itself lands inside `rect` at `scale` pixels per canvas unit, by its
    /// alignment and wrapping; an empty rectangle at the anchor point for no text or no font.
    ScreenRect text_rect(const ScreenRect& rect, float scale) const;

    /// The fonts labels use (the renderer's set-up provides them); ImGui's current font when
    /// unset. A missing bold font is imitated by drawing the regular one twice.
    static void set_fonts(ImFont* regular, ImFont* bold);

    static void describe(Describe<Label>& d) {
        MH_FIELDS(d, text, font_size, alignment, wrap, bold, outline);
        d.method("SetText", &Label::set_text);
    }
};
