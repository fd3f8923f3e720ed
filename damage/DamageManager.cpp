#include "damage/DamageManager.h"

#include "damage/DestroyObject.h"
#include "damage/WreckLimit.h"
#include "enemies/TankSpawner.h"
#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "hero/HeroEffect.h"
#include "hero/MyThirdPersonCharacter.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Saturate.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/kits/CarController.h"
#include "platform/kits/CarControls.h"
#include "platform/kits/ExplosionEffect.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/MinimapMarker.h"

#include <cmath>
#include <string>

namespace {
/// The first live component of `g` whose registered type has this name.
Component* component_named(const GameObject& g, std::string_view type) {
    return g.get_component_named(type);
}

/// The scene run last warned about a missing "GamePlay" spawner (one warning per scene run).
const Scene* warned_scene = nullptr;
std::uint64_t warned_load = 0;
} // namespace

void DamageManager::describe(Describe<DamageManager>& d) {
    d.field("HealthBar", &DamageManager::HealthBar)
        .field("HitSound", &DamageManager::HitSound)
        .field("Effect", &DamageManager::Effect)
        .field("UseRotationOf", &DamageManager::UseRotationOf)
        .field("HP", &DamageManager::HP, field_range::between(1, 1e9))
        .field("hp", &DamageManager::hp)
        .field("CanDestroy", &DamageManager::CanDestroy)
        .method("ApplyDamage", &DamageManager::ApplyDamage)
        .method("Dead", &DamageManager::Dead);
}

void DamageManager::on_enable() {
    // A re-enabled enemy comes back whole; the hero keeps what it had.
    if (!compare_tag("Player")) hp = HP;
    if (HealthBar) HealthBar->set_fill_amount(temphp);
}

void DamageManager::start() {
    hp = HP;
    if (HealthBar) HealthBar->set_fill_amount(1.0f);
    prepare_effect(scene().extension<KitPool>());
}

void DamageManager::prepare_effect(KitPool& pool) const {
    // The death effect's copies are made with the level, not at the first deaths of a fight: a
    // few of a passing effect, a wreck's whole limit (everyone with that effect shares them).
    if (!Effect) return;
    const WreckLimit* limit = Effect->get_component<WreckLimit>();
    const int ready = limit ? limit->kept : k_effects_ready;
    pool.prepare(Effect.get(), static_cast<std::size_t>(ready));
}

void DamageManager::on_disable() {
    if (HealthBar) temphp = HealthBar->fill_amount;
}

float DamageManager::fill() const {
    if (HP <= 0) return hp > 0 ? 1.0f : 0.0f;
    return static_cast<float>(hp) / static_cast<float>(HP);
}

void DamageManager::set_bar(float value) {
    if (HealthBar) HealthBar->set_fill_amount(std::isfinite(value) ? value : 0.0f);
}

void DamageManager::ApplyDamage(int damage) {
    // An object standing at exactly 0 still takes hits; below 0 it takes none.
    if (hp < 0) return;
    if (!HitSound.empty()) {
        const int pick = Random::range(0, static_cast<int>(HitSound.size()));
        const Asset<AudioClip>& clip = HitSound[static_cast<std::size_t>(pick)];
        if (clip) AudioSource::play_clip_at_point(clip, transform().position());
    }
    hp = saturating_sub(hp, damage); // a hostile amount stops at the end of the range
    if (hp <= 0) {
        if (MinimapMarker* marker = get_component<MinimapMarker>()) marker->hide();
        ++GamePlay::EnemyCount;
        // The spawner moves a returning object to its spawn point at once: the death effect
        // still goes off where the object died, not where it will come back.
        died_at_ = transform().position();
        hand_to_spawner();
        Log::info({"enemycount: ", Log::Number(GamePlay::EnemyCount)});
        Dead();
        died_at_.reset();
    }
    set_bar(fill());
}

void DamageManager::hand_to_spawner() {
    GameObject* level = scene().find_with_tag("GamePlay");
    TankSpawner* spawner = level ? level->get_component<TankSpawner>() : nullptr;
    if (!spawner) {
        // The death still runs; the object just never comes back.
        if (warned_scene != &scene() || warned_load != SceneManager::load_count()) {
            warned_scene = &scene();
            warned_load = SceneManager::load_count();
            Log::warning("DamageManager: no object tagged \"GamePlay\" with a TankSpawner in scene '" +
                         scene().name() + "'; dead objects are not respawned");
        }
        return;
    }
    spawner->SpawnAI(game_object());
}

void DamageManager::spawn_effect() {
    const Vec3 at = died_at_.value_or(transform().position());
    Quat rotation = math::identity();
    switch (UseRotationOf) {
    case EffectRotations::Effect:
        rotation = Effect->transform().rotation();
        break;
    case EffectRotations::Self:
        rotation = transform().rotation();
        break;
    default:
        return;
    }
    // Death effects are copies from the scene's effect pool. One with an end of its own (a
    // lifetime, or an explosion that ends) goes back after it; one without is a wreck that stays,
    // up to its template's limit.
    const GameObject& original = Effect.get();
    KitPool& pool = scene().extension<KitPool>();
    const HeroEffect* hero_effect = original.get_component<HeroEffect>();
    if ((hero_effect && hero_effect->lifeTime > 0.0f) || original.get_component<DestroyObject>()) {
        pool.acquire(original, at, rotation);
    } else if (original.get_component<ExplosionEffect>()) {
        pool.spawn_effect(original, at, rotation);
    } else {
        const WreckLimit* limit = original.get_component<WreckLimit>();
        pool.acquire_kept(original, at, rotation,
                          static_cast<std::size_t>(limit ? limit->kept : k_wrecks_kept));
    }
}

void DamageManager::Dead() {
    GameObject& self_object = game_object();
    if (Effect) {
        spawn_effect();
        if (CanDestroy) {
            destroy(self_object);
        } else {
            self_object.set_active(false);
        }
        if (get_component<CarController>()) {
            // The driven car was the player's: the level fails, and its driving buttons go.
            GameManager::instance->OnFailAfter(k_car_fail_delay);
            if (CarControls* buttons = scene().find_object_of_type<CarControls>())
                buttons->game_object().set_active(false);
        }
        return;
    }
    if (Component* robot = component_named(self_object, "RobotAI")) {
        robot->call("Die");
    } else if (MyThirdPersonCharacter* hero = get_component<MyThirdPersonCharacter>()) {
        hero->die();
    } else if (Component* dragon = component_named(self_object, "DragonController")) {
        dragon->call("Die");
    } else if (get_component<CarController>()) {
        self_object.set_active(false);
    } else if (Component* police = component_named(self_object, "PoliceManAI")) {
        police->call("Die");
    }
}
