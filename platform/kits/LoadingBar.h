// A loading screen's progress bar: fills an image (and writes a percentage) as the background
// scene load goes on.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

class LoadingBar : public Behaviour<LoadingBar> {
  public:
    /// The bar; its fill amount follows the load's progress, 0..1.
    Ref<Image> bar;
    /// Optional: shows "LOADING 45%".
    Ref<Label> label;

    static void describe(Describe<LoadingBar>& d) { MH_FIELDS(d, bar, label); }

    void on_enable() override;
    void update() override;

  private:
    void show(float progress);
    int shown_percent_ = -1;
};
