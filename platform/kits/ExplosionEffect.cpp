#include "platform/kits/ExplosionEffect.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/TrafficSystem.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PointLight.h"

#include <algorithm>

void ExplosionEffect::describe(Describe<ExplosionEffect>& d) {
    d.field("life", &ExplosionEffect::life, field_range::k_non_negative)
        .field("alarm_radius", &ExplosionEffect::alarm_radius, field_range::k_non_negative)
        .field("emit_time", &ExplosionEffect::emit_time, field_range::k_non_negative)
        .field("drift", &ExplosionEffect::drift)
        .field("grow", &ExplosionEffect::grow, field_range::k_non_negative)
        .field("flash_time", &ExplosionEffect::flash_time, field_range::k_non_negative)
        .field("sound", &ExplosionEffect::sound)
        .field("volume", &ExplosionEffect::volume, field_range::k_non_negative);
}

float ExplosionEffect::progress() const {
    if (!(life > 0.0f)) return 1.0f;
    return std::clamp(age_ / life, 0.0f, 1.0f);
}

void ExplosionEffect::awake() {
    // Room for every part the copy has, made with the copy (a pooled copy is made ahead with the
    // level), so that gathering them at its first use in play allocates nothing.
    std::size_t emitters = 0, flashes = 0;
    count_parts(game_object(), emitters, flashes);
    emitters_.reserve(emitters);
    flashes_.reserve(flashes);
}

void ExplosionEffect::count_parts(const GameObject& object, std::size_t& emitters, std::size_t& flashes) {
    for (const auto& c : object.components()) {
        if (dynamic_cast<const ParticleSystem*>(c.get())) ++emitters;
        if (dynamic_cast<const PointLight*>(c.get())) ++flashes;
    }
    for (const Transform* child : object.transform().children())
        count_parts(child->game_object(), emitters, flashes);
}

void ExplosionEffect::gather(const GameObject& object) {
    if (!object.active_in_hierarchy()) return;
    for (const auto& c : object.components()) {
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get()))
            emitters_.push_back({Ref<ParticleSystem>(*p), p->start_size, p->end_size});
        if (auto* l = dynamic_cast<PointLight*>(c.get()))
            flashes_.emplace_back(Ref<PointLight>(*l), l->intensity);
    }
    for (const Transform* child : object.transform().children()) gather(child->game_object());
}

void ExplosionEffect::start() {
    // The parts as they are at the first switch-on (parts added after the copy was made count).
    emitters_.clear();
    flashes_.clear();
    gather(game_object());
    started_ = true;
    rest_local_ = transform().local_position();
    begin();
}

void ExplosionEffect::on_enable() {
    // The first switch-on is followed by start(); a pooled copy switched on again begins here. A
    // part of the copy goes back to where it sat before it drifted (the pool places the root).
    if (!started_) return;
    if (transform().parent()) transform().set_local_position(rest_local_);
    begin();
}

void ExplosionEffect::begin() {
    age_ = 0.0f;
    emitting_ = true;
    // Bystanders run from a blast (their knockdown, if it reaches them, is the blast's own).
    if (alarm_radius > 0.0f)
        if (TrafficSystem* traffic = scene().find_extension<TrafficSystem>())
            traffic->alarm(transform().position(), alarm_radius, 8.0f);
    for (const Emitter& e : emitters_) {
        if (!e.system) continue;
        e.system->start_size = e.start_size;
        e.system->end_size = e.end_size;
        // Emitters that start by themselves are already going; the rest start with the effect.
        if (!e.system->is_playing()) e.system->play();
    }
    for (auto& [light, intensity] : flashes_) {
        if (!light) continue;
        light->intensity = intensity;
        light->turn_on();
    }
    if (sound) AudioSource::play_clip_at_point(sound, transform().position(), volume);
    // The effect may be one part of a pooled copy (a death effect with its wreck).
    const KitPool* pool = scene().find_extension<KitPool>();
    if (!pool || !pool->owns(transform().root().game_object())) destroy(game_object(), life);
}

void ExplosionEffect::update() {
    const float dt = Time::delta_time();
    age_ += dt;
    transform().set_position(transform().position() + drift * dt);
    const float scale = 1.0f + (grow - 1.0f) * progress();
    for (const Emitter& e : emitters_) {
        if (!e.system) continue;
        e.system->start_size = e.start_size * scale;
        e.system->end_size = e.end_size * scale;
    }
    if (emitting_ && age_ >= emit_time) {
        emitting_ = false;
        for (const Emitter& e : emitters_)
            if (e.system) e.system->stop();
    }
    for (auto& [light, intensity] : flashes_) {
        if (!light) continue;
        const float left = flash_time > 0.0f ? 1.0f - age_ / flash_time : 0.0f;
        light->intensity = intensity * std::max(left, 0.0f);
        if (left <= 0.0f && light->enabled()) light->turn_off();
    }
    // Its life over, an effect that is a part of a pooled copy (a death's blast beside the wreck
    // that stays) is switched off as a clone's part would be removed; the pool switches it on
    // again with the copy's next use. A pooled effect that is the whole copy is put away by the pool.
    if (age_ >= life && life > 0.0f && transform().parent()) {
        const KitPool* pool = scene().find_extension<KitPool>();
        if (pool && pool->owns(transform().root().game_object())) game_object().set_active(false);
    }
}
