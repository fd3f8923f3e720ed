#include "app/bot/BotSight.h"

#include "app/bot/BotLookup.h"

#include "damage/DamageManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerNames.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr float k_flying_height = 2.5f; // metres above the hero's feet
// Out of the fight: flung far beyond the streets, or fallen under them.
constexpr float k_out_of_reach = 400.0f; // metres away on the ground
constexpr float k_under_street = 8.0f;   // metres below the hero's feet

int layer_named(const char* name, int fallback) {
    std::string error;
    const std::shared_ptr<const LayerNames> names = LayerNames::current(error);
    if (!names) return fallback;
    return names->find(name).value_or(fallback);
}

Vec3 flat(Vec3 v) {
    v.y = 0.0f;
    const float len = std::sqrt(v.x * v.x + v.z * v.z);
    return len > 1e-4f ? Vec3(v.x / len, 0.0f, v.z / len) : Vec3(0.0f, 0.0f, 1.0f);
}

/// The top of a thing seen on `layer`: its parent is not on that layer (a helicopter's body
/// part belongs to the helicopter).
bool top_of_layer(const GameObject& g, int layer) {
    if (g.layer() != layer) return false;
    const Transform* parent = g.transform().parent();
    return !parent || parent->game_object().layer() != layer;
}
bool marked_as_enemy(const GameObject& g) {
    // A policeman carries no mark: he is one while he stands and fires (out of his car, not
    // fallen).
    if (g.compare_tag("PoliceMan")) {
        const DamageManager* d = g.get_component<DamageManager>();
        return d && d->enabled() && d->hp > 0;
    }
    // One that has died (a robot playing its death under a still-shown bar) is no enemy any more:
    // its bar shows empty, and blows on it count for nothing.
    if (const DamageManager* d = g.get_component<DamageManager>(); d && d->hp <= 0) return false;
    if (const MinimapMarker* m = g.get_component<MinimapMarker>()) return m->shown();
    for (const Transform* child : g.transform().children()) {
        const GameObject& c = child->game_object();
        if (c.active_in_hierarchy() && c.name() == "HealthBar") return true;
    }
    return false;
}
} // namespace

bool BotSight::in_view(Scene& scene, Vec3 from, Vec3 to) {
    static const int walls = (1 << layer_named("Default", 0)) | (1 << layer_named("Ground", 8));
    const Vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-3f) return true;
    RaycastHit hit;
    return !Physics::world(scene).raycast(from, d / length, hit, length, static_cast<std::uint32_t>(walls),
                                          QueryTriggerInteraction::Ignore);
}

void BotSight::look(Scene& scene) {
    static const int enemies_layer = layer_named("Enemies", 12);
    enemies.clear();
    cars.clear();
    GameObject* hero = scene.find_with_tag("Player");
    hero_seen = hero && hero->active_in_hierarchy();
    dragon = shown(scene, "DragonControls");
    height = 0.0f;
    if (hero_seen) {
        static const int ground = (1 << layer_named("Default", 0)) | (1 << layer_named("Ground", 8));
        RaycastHit hit;
        const Vec3 from = hero_position + Vec3(0.0f, 0.5f, 0.0f);
        if (Physics::world(scene).raycast(from, Vec3(0.0f, -1.0f, 0.0f), hit, 50.0f,
                                          static_cast<std::uint32_t>(ground),
                                          QueryTriggerInteraction::Ignore))
            height = hit.distance - 0.5f;
    }
    if (hero_seen) {
        hero_position = hero->transform().position();
        hero_forward = flat(hero->transform().forward());
    }
    if (GameObject* cam = scene.find_with_tag("MainCamera")) {
        camera_look = cam->transform().forward();
        camera_forward = flat(camera_look);
        camera_right = Vec3(camera_forward.z, 0.0f, -camera_forward.x);
    }
    health = 1.0f;
    if (GameObject* bar = BotLookup::find(scene, "Canvas/ActionControls/Hud/HeroHealth/Fill")) {
        if (const Image* image = bar->get_component<Image>()) health = image->fill_amount;
    }
    // The HUD's count under the health bar: "DESTROYED 12 / 30".
    kills = 0;
    goal = 0;
    if (GameObject* count = BotLookup::find(scene, "Canvas/ActionControls/Hud/KillCount")) {
        const Label* text = count->get_component<Label>();
        if (text && count->active_in_hierarchy() &&
            std::sscanf(text->text.c_str(), "DESTROYED %d / %d", &kills, &goal) != 2) {
            kills = 0;
            goal = 0;
        }
    }
    for (const auto& owned : scene.objects()) {
        GameObject* g = owned.get();
        if (!g || !g->active_in_hierarchy() || g == hero) continue;
        const bool car_tag = g->compare_tag("TrafficCar") || g->compare_tag("PoliceCar");
        // An enemy is on the enemies' layer and shows itself as one: a mark on the minimap or a
        // health bar over it (a wreck on that layer shows neither).
        const bool enemy = top_of_layer(*g, enemies_layer) && marked_as_enemy(*g);
        if (!enemy && !car_tag) continue;
        if (car_tag && g->transform().parent()) continue; // held in the hero's hand
        Thing t;
        t.object = g;
        t.position = g->transform().position();
        t.flying = t.position.y - hero_position.y > k_flying_height;
        t.grabbable = car_tag;
        const float dx = t.position.x - hero_position.x, dz = t.position.z - hero_position.z;
        if (dx * dx + dz * dz > k_out_of_reach * k_out_of_reach ||
            t.position.y < hero_position.y - k_under_street)
            continue;
        (enemy ? enemies : cars).push_back(t);
    }
}

bool BotSight::shown(Scene& scene, const std::string& name) {
    const GameObject* g = BotLookup::find(scene, name);
    return g && g->active_in_hierarchy();
}
