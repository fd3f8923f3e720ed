// A coloured or textured rectangle that can be partly filled: health bars, progress bars,
// radial cool-downs, star icons.
#pragma once

#include "platform/core/AssetLibrary.h"
#include "platform/core/EnumNames.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTexture.h"

enum class FillMethod { None, Horizontal, Vertical, Radial };
MH_ENUM_NAMES(FillMethod, {"none", FillMethod::None}, {"horizontal", FillMethod::Horizontal},
              {"vertical", FillMethod::Vertical}, {"radial", FillMethod::Radial});

class Image : public Behaviour<Image, Graphic> {
  public:
    /// Optional picture, tinted by the colour.
    Asset<UiTexture> texture;
    FillMethod fill_method = FillMethod::None;
    /// Where the fill starts: horizontal 0 left / 1 right; vertical 0 bottom / 1 top; radial
    /// 0 top, 1 right, 2 bottom, 3 left, filling clockwise.
    int fill_origin = 0;
    /// 0..1; kept in range by set_fill_amount and when drawn.
    float fill_amount = 1.0f;

    void set_fill_amount(float amount);
    void draw(const UiDrawContext& context) const override;

    static void describe(Describe<Image>& d) {
        MH_FIELDS(d, texture, fill_method, fill_origin, fill_amount);
        d.method("SetFillAmount", &Image::set_fill_amount);
    }
};
