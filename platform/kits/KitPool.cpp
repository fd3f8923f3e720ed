#include "platform/kits/KitPool.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/ExplosionEffect.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>

std::size_t KitPool::group_of(const GameObject& original) {
    const HandleId id = original.handle_id();
    std::size_t g = 0;
    while (g < groups_.size() && !(groups_[g].original == id)) ++g;
    if (g == groups_.size()) groups_.push_back(Group{id, {}});
    return g;
}

GameObject& KitPool::acquire(const GameObject& original, Vec3 position, Quat rotation) {
    const std::size_t g = group_of(original);
    auto& free = groups_[g].free;
    while (!free.empty()) {
        GameObject* copy = free.back().try_get();
        free.pop_back();
        if (!copy || copy->is_destroying()) continue;
        copy->transform().set_position_and_rotation(position, rotation);
        copy->set_active(true);
        return *copy;
    }
    GameObject& copy = scene_.instantiate(original, position, rotation);
    member_[key(copy.handle_id())] = g;
    ++created_;
    return copy;
}

void KitPool::release(GameObject& copy) {
    auto it = member_.find(key(copy.handle_id()));
    if (it == member_.end()) {
        scene_.destroy(copy);
        return;
    }
    auto& free = groups_[it->second].free;
    if (copy.active_self()) {
        copy.set_active(false);
    } else if (std::any_of(free.begin(), free.end(),
                           [&](const Ref<GameObject>& r) { return r.try_get() == &copy; })) {
        return; // already waiting
    }
    // A copy its owner switched off (an enemy's death) joins the others waiting.
    free.emplace_back(copy);
}

bool KitPool::owns(const GameObject& object) const {
    return member_.count(key(object.handle_id())) != 0;
}

GameObject& KitPool::spawn_effect(const GameObject& original, Vec3 position, Quat rotation, float lifetime) {
    GameObject& copy = acquire(original, position, rotation);
    if (lifetime <= 0.0f) {
        Group& g = groups_[group_of(original)];
        if (g.effect_life < 0.0f) g.effect_life = effect_lifetime(original);
        lifetime = g.effect_life;
    }
    timed_.push_back(Timed{Ref<GameObject>(copy), Time::time() + lifetime});
    return copy;
}

std::size_t KitPool::waiting() const {
    std::size_t n = 0;
    for (const auto& g : groups_) n += g.free.size();
    return n;
}

float KitPool::effect_lifetime(const GameObject& original) {
    // An explosion effect says how long it shows.
    if (const ExplosionEffect* fx = original.get_component<ExplosionEffect>(); fx && fx->life > 0.0f)
        return fx->life;
    float longest = 0.0f;
    // Inactive parts count too: the effect may switch them on.
    for (const ParticleSystem* p : original.get_components_in_children<ParticleSystem>(true)) {
        longest = std::max(longest, p->duration + p->lifetime * (1.0f + p->lifetime_spread));
    }
    return longest > 0.0f ? longest : 1.0f;
}

void KitPool::end_frame(Scene& /*scene*/) {
    if (timed_.empty()) return;
    const double now = Time::time();
    for (std::size_t i = 0; i < timed_.size();) {
        GameObject* copy = timed_[i].copy.try_get();
        if (copy && timed_[i].due > now) {
            ++i;
            continue;
        }
        if (copy && !copy->is_destroying()) release(*copy);
        timed_[i] = timed_.back();
        timed_.pop_back();
    }
}
