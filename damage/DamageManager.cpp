#include "damage/DamageManager.h"

#include "damage/DeathRoutine.h"
#include "damage/DestroyObject.h"
#include "damage/HeroEffect.h"
#include "damage/Respawner.h"
#include "damage/WreckLimit.h"
#include "flow/Difficulty.h"
#include "flow/GameManager.h"
#include "flow/GamePlay.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/OncePerScene.h"
#include "platform/core/Random.h"
#include "platform/core/Saturate.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/CarController.h"
#include "platform/kits/CarControls.h"
#include "platform/kits/ExplosionEffect.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/MinimapMarker.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// A level without a spawner warns once per run.
OncePerScene no_spawner_warning;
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
    // A re-enabled enemy comes back whole, and its bar shows it (the fill saved when it was
    // switched off is from before the blow that finished it); the hero keeps what it had.
    if (!compare_tag("Player")) {
        hp = HP;
        died_ = false;
        set_bar(fill());
        return;
    }
    if (HealthBar) HealthBar->set_fill_amount(temphp);
}

void DamageManager::start() {
    hp = HP;
    died_ = false;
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
    // A dead object takes no more hits: one standing at exactly 0 through its death animation
    // would otherwise be counted, and die, a second time.
    if (died_ || hp < 0) return;
    if (!HitSound.empty()) {
        const int pick = Random::range(0, static_cast<int>(HitSound.size()));
        const Asset<AudioClip>& clip = HitSound[static_cast<std::size_t>(pick)];
        if (clip) AudioSource::play_clip_at_point(clip, transform().position());
    }
    const int taken = Difficulty::damage_taken(*this, damage);
    hp = saturating_sub(hp, taken); // a hostile amount stops at the end of the range
    if (taken > 0) last_hit_ = Time::time();
    if (hp <= 0) {
        died_ = true;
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

void DamageManager::regrow(float share_per_second, float quiet_seconds, float seconds) {
    if (!is_active_and_enabled() || hp <= 0 || hp >= HP ||
        (last_hit_ >= 0.0 && Time::time() - last_hit_ < quiet_seconds)) {
        regrow_carry_ = 0.0f;
        return;
    }
    regrow_carry_ += static_cast<float>(HP) * share_per_second * seconds;
    const int whole = static_cast<int>(regrow_carry_);
    if (whole <= 0) return;
    regrow_carry_ -= static_cast<float>(whole);
    hp = std::min(HP, hp + whole);
    set_bar(fill());
}

void DamageManager::hand_to_spawner() {
    GameObject* level = scene().find_with_tag("GamePlay");
    Respawner* spawner = level ? level->get_component<Respawner>() : nullptr;
    if (!spawner) {
        // The death still runs; the object just never comes back.
        if (no_spawner_warning.first(scene())) {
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
    // Without an effect the controller dies by its own routine (the hero, the dragon, a robot, a
    // policeman); a car without one is only switched off; anything else keeps standing.
    if (DeathRoutine* routine = get_component<DeathRoutine>()) {
        routine->run_death();
    } else if (get_component<CarController>()) {
        self_object.set_active(false);
    }
}
