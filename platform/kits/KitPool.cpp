#include "platform/kits/KitPool.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/ExplosionEffect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace {
// The widest screen the view test allows for (a phone held sideways is about 2:1).
constexpr float k_widest_aspect = 2.2f;
// A kept copy (a wreck with its smoke) counts as this many metres across for the view test.
constexpr float k_kept_radius = 8.0f;
} // namespace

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
        if (copy->transform().parent()) copy->transform().set_parent(nullptr, false);
        copy->transform().set_position_and_rotation(position, rotation);
        match_parts(*copy, original);
        Member& m = member_[key(copy->handle_id())];
        ++m.use;
        m.waiting = false;
        copy->set_active(true);
        return *copy;
    }
    GameObject& copy = scene_.instantiate(original, position, rotation);
    member_[key(copy.handle_id())] = Member{g, 1, false, Time::frame_count()};
    ++groups_[g].made;
    ++created_;
    return copy;
}

void KitPool::prepare(const GameObject& original, std::size_t count) {
    const std::size_t g = group_of(original);
    const Transform& pose = original.transform();
    // Copies made ahead leave the game's random sequence as it was (a particle system seeds
    // itself from it as it wakes): the level plays the same with and without them.
    const Random::State sequence = Random::state();
    while (groups_[g].made < count) {
        GameObject& copy = scene_.instantiate(original, pose.position(), pose.rotation());
        member_[key(copy.handle_id())] = Member{g, 0, false, Time::frame_count()};
        ++groups_[g].made;
        ++created_;
        release(copy);
    }
    // An effect made ahead knows its life before its first use (finding it walks its parts).
    if (groups_[g].effect_life < 0.0f) groups_[g].effect_life = effect_lifetime(original);
    Random::set_state(sequence);
}

GameObject& KitPool::acquire_kept(const GameObject& original, Vec3 position, Quat rotation,
                                  std::size_t kept) {
    const std::size_t g = group_of(original);
    auto& out = groups_[g].kept;
    // Copies given back or gone meanwhile no longer count.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [this](const Ref<GameObject>& r) {
                                 const GameObject* c = r.try_get();
                                 return !c || c->is_destroying() || is_waiting(*c);
                             }),
              out.end());
    if (kept > 0 && out.size() >= kept) {
        // The oldest out of view; with twice the limit out, the oldest of all (a fight that
        // stays in one street must not grow the street's wrecks without end).
        auto taken = out.end();
        for (auto it = out.begin(); it != out.end() && taken == out.end(); ++it)
            if (!may_be_in_view(it->try_get()->transform().position(), k_kept_radius)) taken = it;
        if (taken == out.end() && out.size() >= 2 * kept) taken = out.begin();
        if (taken != out.end()) {
            GameObject& old = *taken->try_get();
            out.erase(taken);
            release(old);
        }
    }
    GameObject& copy = acquire(original, position, rotation);
    out.emplace_back(copy);
    return copy;
}

bool KitPool::may_be_in_view(Vec3 position, float radius) {
    const Camera* camera = Camera::main();
    if (!camera) return false;
    const Transform& eye = camera->transform();
    const Vec3 to = position - eye.position();
    const float distance = glm::length(to);
    if (distance <= radius) return true;
    float reach = camera->far_clip;
    if (camera->draw_distance > 0.0f) reach = std::min(reach, camera->draw_distance);
    if (camera->fog_end > camera->fog_start) reach = std::min(reach, camera->fog_end);
    if (distance - radius > reach) return false;
    // The cone round the view's diagonal on the widest screen, widened by the sphere's own angle.
    const float half_tan = std::tan(glm::radians(camera->field_of_view) * 0.5f);
    const float cone = std::atan(half_tan * std::sqrt(1.0f + k_widest_aspect * k_widest_aspect));
    const float off = std::acos(std::clamp(glm::dot(to / distance, eye.forward()), -1.0f, 1.0f));
    return off <= cone + std::asin(std::min(1.0f, radius / distance));
}

bool KitPool::release(GameObject& copy) {
    auto it = member_.find(key(copy.handle_id()));
    if (it == member_.end()) {
        scene_.destroy(copy);
        return false;
    }
    if (it->second.waiting) return true;
    it->second.waiting = true;
    // A copy made ahead of need (given back in the frame it was made) learns its models' parts
    // and rest pose now, while still as its template made it, and its bodies are built now with
    // their shapes: its first use in play then allocates for neither.
    if (it->second.made_in == Time::frame_count()) {
        bind_models(copy);
        for (ParticleSystem* p : copy.get_components_in_children<ParticleSystem>(true)) p->reserve_room();
        if (PhysicsWorld* physics = scene_.find_extension<PhysicsWorld>()) physics->sync();
    }
    copy.set_active(false);
    // A waiting copy is a root object: whoever held it (a hand holding a wreck) lets go.
    if (copy.transform().parent()) copy.transform().set_parent(nullptr, true);
    groups_[it->second.group].free.emplace_back(copy);
    return true;
}

void KitPool::wake_ahead(GameObject& object) {
    if (object.active_self() || object.is_destroying()) return;
    const HandleId id = object.handle_id();
    if (std::find(woken_ahead_.begin(), woken_ahead_.end(), id) != woken_ahead_.end()) return;
    woken_ahead_.push_back(id);
    const Random::State sequence = Random::state();
    object.set_active(true);
    if (object.active_in_hierarchy()) bind_models(object);
    object.set_active(false);
    Random::set_state(sequence);
}

void KitPool::bind_models(GameObject& object) {
    if (Model* model = object.get_component<Model>()) model->ensure_bound();
    for (Transform* child : object.transform().children()) bind_models(child->game_object());
}

void KitPool::restore_body(GameObject& copy, const GameObject& original) {
    Rigidbody* body = copy.get_component<Rigidbody>();
    const Rigidbody* fresh = original.get_component<Rigidbody>();
    if (!body || !fresh) return;
    body->set_is_kinematic(fresh->is_kinematic());
    body->set_use_gravity(fresh->use_gravity());
    body->set_mass(fresh->mass());
    body->set_velocity(Vec3(0.0f));
    body->set_angular_velocity(Vec3(0.0f));
}

void KitPool::match_parts(GameObject& copy, const GameObject& original) {
    // Clones keep their parts in the template's order; a part added or moved since is left be.
    const auto& mine = copy.transform().children();
    const auto& theirs = original.transform().children();
    for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        GameObject& part = mine[i]->game_object();
        const GameObject& model = theirs[i]->game_object();
        if (part.name() != model.name()) continue;
        if (part.active_self() != model.active_self()) part.set_active(model.active_self());
        match_parts(part, model);
    }
}

void KitPool::release_after(GameObject& copy, float seconds) {
    auto it = member_.find(key(copy.handle_id()));
    if (it == member_.end()) {
        scene_.destroy(copy, seconds);
        return;
    }
    timed_.push_back(Timed{Ref<GameObject>(copy), Time::time() + seconds, it->second.use});
}

void KitPool::end_after(GameObject& part, float seconds) {
    GameObject& root = part.transform().root().game_object();
    KitPool* pool = part.scene().find_extension<KitPool>();
    if (pool && pool->owns(root))
        pool->release_after(root, seconds);
    else
        part.scene().destroy(part, seconds);
}

bool KitPool::owns(const GameObject& object) const {
    return member_.count(key(object.handle_id())) != 0;
}

bool KitPool::is_waiting(const GameObject& object) const {
    auto it = member_.find(key(object.handle_id()));
    return it != member_.end() && it->second.waiting;
}

GameObject& KitPool::spawn_effect(const GameObject& original, Vec3 position, Quat rotation, float lifetime) {
    GameObject& copy = acquire(original, position, rotation);
    if (lifetime <= 0.0f) {
        Group& g = groups_[group_of(original)];
        if (g.effect_life < 0.0f) g.effect_life = effect_lifetime(original);
        lifetime = g.effect_life;
    }
    release_after(copy, lifetime);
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
        if (copy && !copy->is_destroying()) {
            auto it = member_.find(key(copy->handle_id()));
            if (it != member_.end() && it->second.use == timed_[i].use) release(*copy);
        }
        timed_[i] = timed_.back();
        timed_.pop_back();
    }
}
