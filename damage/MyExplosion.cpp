#include "damage/MyExplosion.h"

#include "damage/BlastRagdoll.h"
#include "damage/DamageManager.h"
#include "damage/FightOnFoot.h"
#include "damage/PedestrianRagdoll.h"
#include "damage/StairDismount.h"
#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/MissingReference.h"
#include "platform/core/Scene.h"
#include "platform/kits/Breakable.h"
#include "platform/kits/KitPool.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "wanted/WantedCaller.h"

#include <cmath>
#include <string>
#include <unordered_set>

namespace {
/// Objects already warned about a missing piece (one warning per object and kind).
std::unordered_set<std::string>& warned() {
    static std::unordered_set<std::string> set;
    return set;
}

void warn_once(const GameObject& g, std::string_view what) {
    std::string key = std::to_string(g.handle_id().index) + ":" + std::to_string(g.handle_id().generation) +
                      ":" + std::string(what);
    if (!warned().insert(key).second) return;
    Log::warning("MyExplosion: '" + g.name() + "' has no " + std::string(what) +
                 "; that step of the blast is skipped");
}

} // namespace

void MyExplosion::describe(Describe<MyExplosion>& d) {
    MH_FIELDS(d, CenterOffset, ExplosionDelay, Radius, DetectLayer, pushForce, forceDirection);
    // The blast is a sphere overlap and a push on every body in it: a city-wide radius would
    // empty a level with one barrel.
    d.field("CenterOffset", &MyExplosion::CenterOffset, field_range::between(-100, 100))
        .field("ExplosionDelay", &MyExplosion::ExplosionDelay, field_range::between(0, 60))
        .field("Radius", &MyExplosion::Radius, field_range::between(0, 100))
        .field("pushForce", &MyExplosion::pushForce, field_range::between(-1e7, 1e7));
    d.method("Exlode", &MyExplosion::Exlode);
}

void MyExplosion::awake() {
    hits_.reserve(k_hits_ready);
}

void MyExplosion::start() {
    invoke("Exlode", ExplosionDelay);
}

void MyExplosion::on_enable() {
    if (!rearm_) return;
    rearm_ = false;
    invoke("Exlode", ExplosionDelay);
}

void MyExplosion::on_disable() {
    // An effect given back to the pool before its blast blasts on its next use, where it is put
    // then, not from where it waits.
    if (is_invoking("Exlode") && pooled()) {
        cancel_invoke("Exlode");
        rearm_ = true;
    }
}

bool MyExplosion::pooled() const {
    const KitPool* pool = scene().find_extension<KitPool>();
    return pool && pool->owns(transform().root().game_object());
}

float MyExplosion::falloff(float radius, float distance) {
    // A radius of 0 has no falloff length: nothing is pushed rather than pushing by infinity.
    if (!(radius > 0.0f)) return 0.0f;
    return (radius - distance) / radius;
}

bool MyExplosion::pushes() const {
    switch (forceDirection) {
    case forceDirections::Forward:
    case forceDirections::Up:
    case forceDirections::Forward_Up:
        return true;
    }
    return false;
}

Vec3 MyExplosion::push_for(float k, Vec3 forward, Vec3 up) const {
    switch (forceDirection) {
    case forceDirections::Forward:
        return forward * (k * pushForce);
    case forceDirections::Up:
        return up * (k * pushForce);
    case forceDirections::Forward_Up:
        return forward * (k * pushForce) + up * (k * pushForce * 0.5f);
    }
    return Vec3(0.0f);
}

void MyExplosion::Exlode() {
    const Vec3 centre = transform().position() + CenterOffset;
    Physics::overlap_sphere(centre, Radius, hits_, DetectLayer.bits);
    for (Collider* collider : hits_) {
        // One victim missing a required piece (the meter, a ragdoll's parts) must not stop the
        // rest of the blast, nor keep the explosion object alive.
        try {
            blast_one(*collider, centre);
        } catch (const MissingReference& e) {
            Log::warning("MyExplosion: Exlode on '" + collider->game_object().name() + "': " + e.what());
        }
    }
    // The pool switches its effect off after the effect's life; the blast is kept for the next use.
    // As a part of the pooled copy (a death's shockwave) it switches itself off, as a clone's
    // part would be removed, and the copy's next use switches it on and arms it again.
    if (pooled()) {
        rearm_ = true;
        if (transform().parent()) game_object().set_active(false);
        return;
    }
    destroy(game_object());
}

void MyExplosion::blast_one(Collider& collider, Vec3 centre) {
    GameObject& victim = collider.game_object();
    // Another blast's shockwave is no victim: a blown-up prop's points sit on its own shockwave
    // for that blast alone to find, and props going off together must each count once.
    if (const MyExplosion* other = victim.get_component<MyExplosion>(); other && other != this) return;
    Transform& own = transform();
    const Vec3 p = collider.transform().position();
    const float k = falloff(Radius, glm::length(p - centre));

    // Face the victim horizontally: forward points from the blast to it, up is world up.
    own.look_at(Vec3(p.x, own.position().y, p.z), math::k_up);

    if (victim.name() == "Rhino") {
        if (FightOnFoot* fighter = victim.get_component<FightOnFoot>()) {
            fighter->set_fighting(false);
        } else {
            warn_once(victim, "FightingPed");
        }
        if (NavMeshAgent* agent = victim.get_component<NavMeshAgent>()) {
            agent->stop();
        } else {
            warn_once(victim, "navigation agent");
        }
        if (BlastRagdoll* ragdoll = victim.get_component<StairDismount>()) {
            ragdoll->blast_ragdoll(own, k);
        } else {
            warn_once(victim, "StairDismount");
        }
    }
    if (DamageManager* damage = victim.get_component<DamageManager>()) damage->ApplyDamage(k_damage);
    if (WantedCaller* wanted = victim.get_component<WantedCaller>()) wanted->CallWanted();
    if (Breakable* breakable = victim.get_component<Breakable>()) breakable->shatter_from(centre);
    if (victim.compare_tag("Pedsrag")) {
        if (PedestrianRagdoll* ped = victim.get_component<PedestrianRagdoll>()) {
            ped->blast_ragdoll(own, k);
        } else {
            warn_once(victim, "PedestrianController");
        }
    }

    const Vec3 push = push_for(k, own.forward(), own.up());
    const Vec3 forward = collider.transform().forward();
    Rigidbody* own_body = victim.get_component<Rigidbody>();
    if (own_body && own_body->is_kinematic() && victim.compare_tag("Trafficcarparts")) {
        launch_part(victim, push, forward * k_part_torque);
        victim.set_active(false);
    }
    // A part just replaced by its flying copy is inactive and is not pushed.
    if (!victim.active_in_hierarchy() || !pushes()) return;
    if (Rigidbody* body = collider.attached_rigidbody()) {
        body->add_force(push, ForceMode::Force);
        body->add_relative_torque(forward * k_torque, ForceMode::Force);
    }
}

void MyExplosion::launch_part(GameObject& part, Vec3 push, Vec3 torque) {
    const Transform& t = part.transform();
    GameObject& copy = instantiate(part, t.position(), t.rotation());
    if (Rigidbody* body = copy.get_component<Rigidbody>()) {
        body->set_is_kinematic(false);
        if (pushes()) {
            body->add_force(push, ForceMode::Force);
            body->add_relative_torque(torque, ForceMode::Force);
        }
    }
    destroy(copy, k_part_life);
}
