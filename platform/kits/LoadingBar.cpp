#include "platform/kits/LoadingBar.h"

#include "platform/core/SceneManager.h"

#include <cmath>
#include <string>

void LoadingBar::on_enable() { show(0.0f); }

void LoadingBar::update() {
    const std::shared_ptr<AsyncLoad> load = SceneManager::current_async();
    if (load) show(load->progress());
}

void LoadingBar::show(float progress) {
    bar->set_fill_amount(progress);
    if (Label* l = label.try_get()) {
        l->set_text("LOADING " + std::to_string(static_cast<int>(std::lround(progress * 100.0f))) + "%");
    }
}
