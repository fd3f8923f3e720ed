// A self-removing hero effect that may ride along with the hero.
#include "hero/HeroEffect.h"

#include "platform/core/Scene.h"

void HeroEffect::start() {
    if (lifeTime > 0.0f) destroy(game_object(), lifeTime);
    if (follow_player) {
        if (GameObject* p = scene().find_with_tag("Player")) player_ = Ref<GameObject>(p);
        late_update();
    }
}

void HeroEffect::late_update() {
    if (GameObject* p = player_.try_get()) transform().set_position(p->transform().position() + offset);
}
