#include "platform/kits/LoadingBar.h"

#include "platform/core/SceneManager.h"

#include <cmath>
#include <string>

void LoadingBar::on_enable() {
    shown_percent_ = -1;
    show(0.0f);
}

void LoadingBar::update() {
    const std::shared_ptr<AsyncLoad> load = SceneManager::current_async();
    if (load) show(load->progress());
}

void LoadingBar::show(float progress) {
    bar->set_fill_amount(progress);
    // The text changes only with the whole percentage, so it is not rebuilt every frame.
    const int percent = static_cast<int>(std::lround(progress * 100.0f));
    Label* l = label.try_get();
    if (!l || percent == shown_percent_) return;
    shown_percent_ = percent;
    l->set_text("LOADING " + std::to_string(percent) + "%");
}
