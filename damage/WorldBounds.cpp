#include "damage/WorldBounds.h"

#include "damage/DamageManager.h"
#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "wanted/WantedCaller.h"
#include "wanted/WantedStarsManager.h"

#include <algorithm>
#include <cstdio>

bool WorldBounds::inside(Vec3 p) const {
    return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y && p.z >= Min.z && p.z <= Max.z;
}

void WorldBounds::update() {
    // A whole look round the field every CheckEvery seconds, spread over the frames in between:
    // each frame looks at its share of the scene's objects (thousands in a city level, most of
    // them far apart in memory), so no single frame pays for all of them.
    const std::size_t count = scene().objects().size();
    if (CheckEvery <= 0.0f) {
        look_at(0, count);
    } else {
        share_ += static_cast<double>(count) * Time::delta_time() / CheckEvery;
        std::size_t n = std::min(count, static_cast<std::size_t>(share_));
        share_ -= static_cast<double>(n);
        // Past the end of the list the round goes on from its start.
        while (n > 0) {
            if (cursor_ >= count) cursor_ = 0;
            const std::size_t end = std::min(count, cursor_ + n);
            look_at(cursor_, end);
            n -= end - cursor_;
            cursor_ = end;
        }
    }
    act_on_found();
}

void WorldBounds::remember(GameObject& hero) {
    auto it =
        std::find_if(places_.begin(), places_.end(), [&](const HeroPlace& p) { return p.hero == &hero; });
    const Rigidbody* body = hero.get_component<Rigidbody>();
    const bool steady = !body || glm::length(body->velocity()) < k_steady_speed;
    if (it == places_.end()) {
        // The first look: wherever it stands is a place it may come back to.
        places_.push_back({&hero, hero.transform().position()});
    } else if (steady) {
        it->at = hero.transform().position();
    }
}

void WorldBounds::put_back(GameObject& hero) {
    auto it =
        std::find_if(places_.begin(), places_.end(), [&](const HeroPlace& p) { return p.hero == &hero; });
    // Never seen in the field (it left before the first look): the middle of the floor.
    const Vec3 to = it != places_.end() ? it->at : Vec3((Min.x + Max.x) * 0.5f, 0.0f, (Min.z + Max.z) * 0.5f);
    const Vec3 from = hero.transform().position();
    hero.transform().set_position(to);
    if (Rigidbody* body = hero.get_component<Rigidbody>()) {
        body->set_velocity(Vec3(0.0f));
        body->set_angular_velocity(Vec3(0.0f));
    }
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "WorldBounds: '%s' left the field at (%.1f, %.1f, %.1f); put back at (%.1f, %.1f, %.1f)",
                  hero.name().c_str(), from.x, from.y, from.z, to.x, to.y, to.z);
    Log::info(buf);
}

void WorldBounds::Check() {
    look_at(0, scene().objects().size());
    act_on_found();
}

void WorldBounds::look_at(std::size_t first, std::size_t end) {
    // Collected first, into lists kept between looks (no heap once they have grown): a death
    // switches objects off and clones wrecks and blasts.
    const auto& objects = scene().objects();
    for (std::size_t i = first; i < end; ++i) {
        GameObject& g = *objects[i];
        if (g.is_destroying() || !g.active_in_hierarchy()) continue;
        // Nearly everything is inside: the component look-ups wait for the few that are not
        // (and for the hero's forms).
        if (g.compare_tag("Player")) {
            if (!g.get_component<DamageManager>()) continue;
            if (inside(g.transform().position())) {
                remember(g);
            } else {
                put_back(g);
            }
            continue;
        }
        if (inside(g.transform().position())) continue;
        if (g.get_component<DamageManager>()) {
            out_.push_back(&g);
            continue;
        }
        // A loose body without hit points (a wreck, a thrown piece): switched off where it fell.
        const Rigidbody* body = g.get_component<Rigidbody>();
        if (body && !body->is_kinematic() && !g.transform().parent()) loose_.push_back(&g);
    }
}

void WorldBounds::act_on_found() {
    for (GameObject* g : out_) {
        DamageManager* d = g->get_component<DamageManager>();
        if (!d || !g->active_in_hierarchy()) continue;
        if (d->hp > 0) {
            Log::info({"WorldBounds: '", g->name(), "' left the field; destroyed"});
            // As if a blast had finished it: its points, then its death.
            WantedCaller* worth = g->get_component<WantedCaller>();
            if (worth && WantedStarsManager::instance) worth->CallWanted();
            d->ApplyDamage(d->hp);
        }
        // Whatever its death did, it does not stay alive out there (a tank comes back through
        // its spawner, inside).
        if (g->active_in_hierarchy() && !inside(g->transform().position())) g->set_active(false);
    }
    for (GameObject* g : loose_) g->set_active(false);
    out_.clear();
    loose_.clear();
}
