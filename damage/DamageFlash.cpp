#include "damage/DamageFlash.h"

#include "damage/DamageManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

#include <algorithm>

void DamageFlash::start() {
    shares_.clear();
    for (const Ref<Image>& edge : edges) {
        const Image* g = edge.try_get();
        shares_.push_back(g ? g->color.w : 0.0f);
    }
    last_hp_ = target ? target->hp : 0;
    strength_ = 0.0f;
    apply();
}

void DamageFlash::update() {
    if (!target) return;
    const int hp = target->hp;
    if (hp < last_hp_) {
        // The share of the hero's hit points lost in this hit sets how bright the edges light.
        const float full = static_cast<float>(std::max(target->HP, 1));
        const float share = std::clamp(static_cast<float>(last_hp_ - hp) / full, 0.0f, 1.0f);
        const float lit = least + (peak - least) * std::clamp((share - 0.1f) / 0.4f, 0.0f, 1.0f);
        strength_ = std::max(strength_, lit);
    } else if (strength_ > 0.0f) {
        strength_ = fade > 0.0f ? std::max(0.0f, strength_ - peak * Time::delta_time() / fade) : 0.0f;
    }
    // A level restart or a heal raises the hit points again: no flash for that.
    last_hp_ = hp;
    apply();
}

void DamageFlash::apply() {
    for (std::size_t i = 0; i < edges.size() && i < shares_.size(); ++i) {
        if (Image* g = edges[i].try_get()) g->color.w = shares_[i] * strength_;
    }
}
