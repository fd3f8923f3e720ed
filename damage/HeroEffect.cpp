// A self-removing hero effect that may ride along with the hero.
#include "damage/HeroEffect.h"

#include "platform/core/Scene.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/TrafficSystem.h"

void HeroEffect::start() {
    started_ = true;
    begin();
}

void HeroEffect::on_enable() {
    // A pooled copy switched on again starts a new life here; the first one starts in start().
    if (started_) begin();
}

void HeroEffect::begin() {
    if (lifeTime > 0.0f) {
        KitPool::end_after(game_object(), lifeTime);
    }
    player_.reset();
    if (alarm_radius > 0.0f)
        if (TrafficSystem* traffic = scene().find_extension<TrafficSystem>())
            traffic->alarm(transform().position(), alarm_radius, 8.0f);
    if (follow_player) {
        if (GameObject* p = scene().find_with_tag("Player")) player_ = Ref<GameObject>(p);
        late_update();
    }
}

void HeroEffect::late_update() {
    if (GameObject* p = player_.try_get()) transform().set_position(p->transform().position() + offset);
}
