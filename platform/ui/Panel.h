// A plain coloured rectangle, optionally with rounded corners: backgrounds and dialog panels.
#pragma once

#include "platform/ui/Graphic.h"

class Panel : public Behaviour<Panel, Graphic> {
  public:
    /// Canvas units.
    float corner_radius = 0.0f;

    void draw(const UiDrawContext& context) const override;

    static void describe(Describe<Panel>& d) { MH_FIELDS(d, corner_radius); }
};
