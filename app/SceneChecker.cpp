#include "app/SceneChecker.h"

#include "app/ComponentRule.h"

#include "damage/DamageManager.h"
#include "damage/MyExplosion.h"
#include "enemies/TankSpawner.h"
#include "flow/GamePlay.h"
#include "flow/Game_Manager.h"
#include "game/GameTypes.h"
#include "hero/HandPickUp.h"
#include "hero/KickImact.h"
#include "hero/MyThirdPersonCharacter.h"
#include "hero/UIControlsHandler.h"
#include "platform/anim/Animator.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/kits/Launcher.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/StaticBatch.h"
#include "wanted/WantedStarsManager.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {
constexpr std::size_t k_min_tanks = 2;
constexpr std::size_t k_min_helicopters = 3;
constexpr std::size_t k_level_count = 7; // level indices 0-6 with a wave table row

std::vector<fs::path> json_files(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".json" && entry.path().filename() != "index.json")
            out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

void collect(const GameObject& g, std::vector<const GameObject*>& out) {
    out.push_back(&g);
    for (const Transform* child : g.transform().children()) collect(child->game_object(), out);
}

template <class T> std::vector<T*> all_of_type(const Scene& scene) {
    return scene.find_objects_of_type<T>(true);
}

/// How far below a start point the ground it stands on may be, and how high above it a body
/// must find free room (metres): a marker sits on the surface, a hero or tank stands above it.
constexpr float k_ground_below = 0.3f;
constexpr float k_room_above = 1.0f;

bool box_contains(const BoxCollider& box, Vec3 world_point) {
    const Vec3 local = box.transform().inverse_transform_point(world_point) - box.center();
    const Vec3 half = box.size() * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
}

/// Active itself and all its parents (a loaded scene that has not begun yet).
bool active_chain(const GameObject& g) {
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        if (!t->game_object().active_self()) return false;
    }
    return true;
}

/// The static solid boxes of a scene: what a start point stands on or could be buried in.
std::vector<const BoxCollider*> static_boxes(const Scene& scene) {
    std::vector<const BoxCollider*> out;
    for (const BoxCollider* box : scene.find_objects_of_type<BoxCollider>(true)) {
        if (!box->enabled() || box->is_trigger() || !active_chain(box->game_object())) continue;
        if (box->game_object().get_component_in_parent<Rigidbody>(true)) continue;
        out.push_back(box);
    }
    return out;
}
} // namespace

void SceneChecker::problem(const std::string& file, const GameObject* object, const std::string& field,
                           const std::string& message) {
    report_.add({file, object ? object->path() : std::string(), field, message});
}

const LoadReport& SceneChecker::run() {
    {
        const fs::path settings = assets_ / "settings" / "defaults.json";
        std::ifstream in(settings);
        const nlohmann::json defaults = nlohmann::json::parse(in, nullptr, false);
        if (defaults.is_object() && defaults.contains("keys") && defaults["keys"].is_object())
            keys_ = defaults["keys"];
        else
            report_.add({settings.string(), "", "keys", "has no key map: no input name is bound"});
    }
    for (const fs::path& file : json_files(assets_ / "templates")) {
        LoadReport load;
        GameObject* root = TemplateLibrary::get(file.stem().string(), load);
        for (const LoadProblem& p : load.problems()) report_.add(p);
        if (root) {
            check_health_bars(*root, file.string());
            check_blasts(*root, file.string());
            check_hero_parts(*root, file.string(), nullptr);
            check_component_rules(*root, file.string());
        }
        ++templates_;
    }
    for (const fs::path& file : json_files(assets_ / "scenes")) {
        const std::string name = file.stem().string();
        SceneLoader loader(file, name, SceneManager::index_of(name));
        loader.run();
        for (const LoadProblem& p : loader.report().problems()) report_.add(p);
        if (std::unique_ptr<Scene> scene = loader.take_scene()) check_scene(*scene, file.string());
        ++scenes_;
    }
    return report_;
}

void SceneChecker::check_scene(const Scene& scene, const std::string& file) {
    std::vector<const GameObject*> cars;
    for (const auto& g : scene.objects()) {
        if ((g->compare_tag("TrafficCar") || g->compare_tag("PoliceCar")) && g->get_component<Rigidbody>())
            cars.push_back(g.get());
    }
    for (GameObject* root : scene.root_objects()) {
        check_health_bars(*root, file);
        check_blasts(*root, file);
        check_hero_parts(*root, file, &cars);
        check_component_rules(*root, file);
    }
    for (GameObject* root : scene.root_objects()) check_static_batches(*root, file);
    check_scene_needs(scene, file);
    // The combat contract holds for the scenes that run a level (those with a GamePlay); any
    // other scene has no "GamePlay" object, which the damage model would take for a level's.
    if (!all_of_type<GamePlay>(scene).empty()) {
        check_gameplay(scene, file);
        check_level_starts(scene, file);
        check_level_tags(scene, file);
    } else {
        for (const auto& g : scene.objects()) {
            if (g->compare_tag("GamePlay"))
                problem(file, g.get(), "",
                        "is tagged \"GamePlay\" in a scene that runs no level (no GamePlay)");
        }
    }
}

void SceneChecker::check_static_batches(const GameObject& root, const std::string& file) {
    const StaticBatch* batch = root.get_component<StaticBatch>();
    if (!batch) {
        for (const Transform* child : root.transform().children())
            check_static_batches(child->game_object(), file);
        return;
    }
    if (!(batch->cell_size > 0.0f))
        problem(file, &root, "StaticBatch.cell_size",
                "must be greater than 0, is " + std::to_string(batch->cell_size));
    std::vector<const GameObject*> below;
    collect(root, below);
    for (const GameObject* g : below) {
        const std::string where = " below the static batch on \"" + root.path() + "\"";
        if (g != &root && g->get_component<StaticBatch>())
            problem(file, g, "StaticBatch", "is a second static batch" + where + ": one batch per subtree");
        const Rigidbody* body = g->get_component<Rigidbody>();
        if (body && !body->is_kinematic())
            problem(file, g, "Rigidbody", "is a moving body" + where + ": keep it outside the batch");
        if (g->get_component<NavMeshAgent>())
            problem(file, g, "NavMeshAgent", "moves its object" + where + ": keep it outside the batch");
        if (g->get_component<Animator>())
            problem(file, g, "Animator", "animates its object" + where + ": keep it outside the batch");
    }
}

void SceneChecker::check_level_starts(const Scene& scene, const std::string& file) {
    const std::vector<Game_Manager*> setups = all_of_type<Game_Manager>(scene);
    if (setups.size() != 1)
        problem(file, nullptr, "", "needs exactly one Game_Manager, has " + std::to_string(setups.size()));
    // Walkable as the hero walks: static boxes on its ground layers.
    LayerMask ground = 0xffffffffu;
    for (const MyThirdPersonCharacter* hero : all_of_type<MyThirdPersonCharacter>(scene)) {
        if (hero->game_object().compare_tag("Player")) ground = hero->GroundLayer;
    }
    const std::vector<const BoxCollider*> boxes = static_boxes(scene);
    for (const Game_Manager* setup : setups) {
        const GameObject* at = &setup->game_object();
        const auto starts = [&](const std::vector<Ref<GameObject>>& list, const char* field) {
            const std::string name = std::string("Game_Manager.") + field;
            if (list.size() < k_level_count)
                problem(file, at, name,
                        "needs " + std::to_string(k_level_count) + " start points (level indices 0-6), has " +
                            std::to_string(list.size()));
            for (std::size_t i = 0; i < list.size() && i < k_level_count; ++i) {
                const std::string entry = name + "[" + std::to_string(i) + "]";
                const GameObject* point = list[i].try_get();
                if (!point) {
                    problem(file, at, entry, "is not set");
                    continue;
                }
                const Vec3 p = point->transform().position();
                const Vec3 under = p - Vec3(0.0f, k_ground_below, 0.0f);
                const Vec3 above = p + Vec3(0.0f, k_room_above, 0.0f);
                const bool stands = std::any_of(boxes.begin(), boxes.end(), [&](const BoxCollider* b) {
                    return ground.contains(b->game_object().layer()) && box_contains(*b, under) &&
                           !box_contains(*b, above);
                });
                const BoxCollider* buried = nullptr;
                for (const BoxCollider* b : boxes) {
                    if (box_contains(*b, above)) buried = b;
                }
                if (buried)
                    problem(file, point, "",
                            "(" + entry + ") is inside \"" + buried->game_object().path() +
                                "\", not on open ground");
                else if (!stands)
                    problem(file, point, "", "(" + entry + ") has no walkable ground just under it");
            }
        };
        starts(setup->player_startposition, "player_startposition");
        starts(setup->tank_startposition, "tank_startposition");
        starts(setup->tank1_startposition, "tank1_startposition");
    }
}

void SceneChecker::check_health_bars(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    for (const GameObject* g : objects) {
        for (const DamageManager* d : g->get_components<DamageManager>()) {
            if (d->HealthBar && d->HP <= 0)
                problem(file, g, "DamageManager.HP",
                        "is " + std::to_string(d->HP) + " but a HealthBar is set: HP must be greater than 0");
        }
    }
}

void SceneChecker::check_blasts(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    const auto missing = [](const GameObject& g, std::initializer_list<const char*> types) {
        std::string out;
        for (const char* type : types) {
            const auto components = g.get_components<Component>();
            if (std::none_of(components.begin(), components.end(),
                             [type](const Component* c) { return c->type_name() == type; }))
                out += (out.empty() ? "" : ", ") + std::string(type);
        }
        return out;
    };
    for (const GameObject* g : objects) {
        for (const MyExplosion* e : g->get_components<MyExplosion>()) {
            if (!(e->Radius > 0.0f))
                problem(file, g, "MyExplosion.Radius",
                        "is " + std::to_string(e->Radius) + ": a blast needs a radius greater than 0");
        }
        if (g->name() == "Rhino") {
            const std::string lacks = missing(*g, {"FightingPed", "NavMeshAgent", "StairDismount"});
            if (!lacks.empty())
                problem(file, g, "", "is named \"Rhino\", so blasts knock it down, but it has no " + lacks);
        }
        if (g->compare_tag("Pedsrag")) {
            const std::string lacks = missing(*g, {"PedestrianController"});
            if (!lacks.empty())
                problem(file, g, "",
                        "is tagged \"Pedsrag\", so blasts knock it down, but it has no " + lacks);
        }
    }
}

void SceneChecker::check_hero_parts(const GameObject& root, const std::string& file,
                                    const std::vector<const GameObject*>* cars) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    for (const GameObject* g : objects) {
        // The motor arms the hand and opens the kick; the hand and the kick volume close their own
        // colliders and push along the hero's facing, found as the root of their hierarchy. Both
        // ends must name the same collider, and the hero must be that root.
        if (const MyThirdPersonCharacter* motor = g->get_component<MyThirdPersonCharacter>()) {
            const auto part = [&](const BoxCollider* box, const char* field, bool has_script,
                                  const char* script) {
                const std::string name = std::string("MyThirdPersonCharacter.") + field;
                if (!box) {
                    problem(file, g, name, "is not set");
                    return;
                }
                const GameObject& holder = box->game_object();
                if (!has_script) problem(file, &holder, "", std::string("(") + name + ") has no " + script);
                if (&const_cast<GameObject&>(holder).transform().root().game_object() != g)
                    problem(file, &holder, "",
                            std::string("(") + name + ") is not inside the hero's hierarchy");
            };
            const BoxCollider* hand = motor->HandCollider.try_get();
            const BoxCollider* kick = motor->kickCollider.try_get();
            part(hand, "HandCollider", hand && hand->game_object().get_component<HandPickUp>(), "HandPickUp");
            part(kick, "kickCollider", kick && kick->game_object().get_component<KickImact>(), "KickImact");
        }
        const auto same_as_motor = [&](const char* script, const char* field, bool hand) {
            const GameObject& top = const_cast<GameObject*>(g)->transform().root().game_object();
            const MyThirdPersonCharacter* motor = top.get_component<MyThirdPersonCharacter>();
            const BoxCollider* box = g->get_component<BoxCollider>();
            const BoxCollider* wanted =
                motor ? (hand ? motor->HandCollider.try_get() : motor->kickCollider.try_get()) : nullptr;
            if (!motor) {
                problem(file, g, "",
                        std::string("has a ") + script + " but the root of its hierarchy is no hero motor");
            } else if (!box || box != wanted) {
                problem(file, g, "",
                        std::string("has a ") + script + " whose box collider is not the motor's " + field);
            }
        };
        if (g->get_component<HandPickUp>()) same_as_motor("HandPickUp", "HandCollider", true);
        if (g->get_component<KickImact>()) same_as_motor("KickImact", "kickCollider", false);
        if (const UIControlsHandler* panel = g->get_component<UIControlsHandler>()) {
            if (panel->CarLayer.bits == 0)
                problem(file, g, "UIControlsHandler.CarLayer", "is empty: no car is ever offered");
            if (cars && panel->enabled()) {
                for (const GameObject* car : *cars) {
                    if (!panel->CarLayer.contains(car->layer()))
                        problem(file, g, "UIControlsHandler.CarLayer",
                                "does not hold layer " + std::to_string(car->layer()) + " of the car " +
                                    car->path());
                }
            }
        }
    }
}

void SceneChecker::check_gameplay(const Scene& scene, const std::string& file) {
    // Exactly one "GamePlay" object, carrying the spawner with a sound ring.
    std::vector<const GameObject*> gameplay, players, cameras;
    for (const auto& g : scene.objects()) {
        if (g->compare_tag("GamePlay")) gameplay.push_back(g.get());
        if (g->compare_tag("Player")) players.push_back(g.get());
        if (g->compare_tag("MainCamera")) cameras.push_back(g.get());
    }
    if (gameplay.size() != 1)
        problem(file, nullptr, "",
                "needs exactly one object tagged \"GamePlay\", has " + std::to_string(gameplay.size()));
    for (const GameObject* g : gameplay) {
        const TankSpawner* spawner = g->get_component<TankSpawner>();
        if (!spawner) {
            problem(file, g, "", "the object tagged \"GamePlay\" has no TankSpawner");
            continue;
        }
        if (!(spawner->MaxDist > spawner->MinDist))
            problem(file, g, "TankSpawner.MaxDist",
                    "must be greater than MinDist (" + std::to_string(spawner->MaxDist) +
                        " <= " + std::to_string(spawner->MinDist) + ")");
        if (!spawner->Target) problem(file, g, "TankSpawner.Target", "is not set");
        if (!spawner->transformpoint) problem(file, g, "TankSpawner.transformpoint", "is not set");
        if (spawner->SpawnPoints.empty()) problem(file, g, "TankSpawner.SpawnPoints", "is empty");
        for (std::size_t i = 0; i < spawner->SpawnPoints.size(); ++i) {
            if (!spawner->SpawnPoints[i])
                problem(file, g, "TankSpawner.SpawnPoints[" + std::to_string(i) + "]", "is not set");
        }
    }
    if (players.empty()) problem(file, nullptr, "", "has no object tagged \"Player\"");
    if (cameras.empty()) problem(file, nullptr, "", "has no object tagged \"MainCamera\"");

    const std::vector<WantedStarsManager*> meters = all_of_type<WantedStarsManager>(scene);
    if (meters.size() != 1)
        problem(file, nullptr, "",
                "needs exactly one WantedStarsManager, has " + std::to_string(meters.size()));
    for (const WantedStarsManager* m : meters) {
        const GameObject* at = &m->game_object();
        const auto enemies = [&](const std::vector<Ref<GameObject>>& list, std::size_t least,
                                 const char* field) {
            if (list.size() < least)
                problem(file, at, std::string("WantedStarsManager.") + field,
                        "needs at least " + std::to_string(least) + " entries, has " +
                            std::to_string(list.size()));
            for (std::size_t i = 0; i < list.size(); ++i) {
                const std::string entry =
                    std::string("WantedStarsManager.") + field + "[" + std::to_string(i) + "]";
                const GameObject* e = list[i].try_get();
                if (!e) {
                    problem(file, at, entry, "is not set");
                } else if (!e->get_component_in_children<Launcher>(true)) {
                    problem(file, e, "", "(" + entry + ") has no Launcher among its children");
                }
            }
        };
        enemies(m->Tank, k_min_tanks, "Tank");
        enemies(m->Helicopter, k_min_helicopters, "Helicopter");
        const GameObject* hero = m->Player.try_get();
        if (!hero) {
            problem(file, at, "WantedStarsManager.Player", "is not set");
        } else {
            if (!hero->get_component<DamageManager>())
                problem(file, hero, "", "(WantedStarsManager.Player) has no DamageManager");
            if (!hero->compare_tag("Player"))
                problem(file, hero, "", "(WantedStarsManager.Player) is not tagged \"Player\"");
            std::vector<const GameObject*> tree;
            collect(*hero, tree);
            if (std::none_of(tree.begin(), tree.end(),
                             [](const GameObject* g) { return g->compare_tag("HandCollider"); }))
                problem(file, hero, "", "has no collider tagged \"HandCollider\" on its hands");
        }
        const auto& totals = m->totaldestructpointsByLevel;
        for (std::size_t i = 0; i < k_level_count; ++i) {
            if (i >= totals.size() || totals[i] <= 0)
                problem(file, at, "WantedStarsManager.totaldestructpointsByLevel[" + std::to_string(i) + "]",
                        "needs a positive points total for level index " + std::to_string(i));
        }
    }
}

namespace {
const char* parameter_kind(ParameterType t) {
    switch (t) {
    case ParameterType::Float:
        return "float";
    case ParameterType::Int:
        return "int";
    case ParameterType::Bool:
        return "bool";
    case ParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

bool has_component(const GameObject& g, const std::string& type) {
    const auto components = g.get_components<Component>();
    return std::any_of(components.begin(), components.end(),
                       [&](const Component* c) { return c->type_name() == type; });
}

/// A field's value as a scene file holds it counts as set when it names something: not null, not
/// an empty name or list, and no unset entry in a list.
bool value_set(const nlohmann::json& v) {
    if (v.is_null()) return false;
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    if (v.is_array()) return !v.empty() && std::all_of(v.begin(), v.end(), value_set);
    return true;
}

const FieldInfo* find_field(const TypeInfo& type, const std::string& name) {
    for (const FieldInfo& f : type.fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

/// The object a reference field's value names (an object path in the same scene).
const GameObject* referenced(const Scene& scene, const nlohmann::json& v) {
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) return nullptr;
    const std::string& path = v["ref"].get_ref<const std::string&>();
    for (const auto& g : scene.objects()) {
        if (g->path() == path) return g.get();
    }
    return nullptr;
}
} // namespace

void SceneChecker::check_component_rules(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    const std::vector<ComponentRule>& rules = component_rules();
    for (const GameObject* g : objects) {
        for (const Component* c : g->get_components<Component>()) {
            const auto rule = std::find_if(rules.begin(), rules.end(),
                                           [&](const ComponentRule& r) { return r.type == c->type_name(); });
            if (rule == rules.end()) continue;
            const TypeInfo& type = c->type_info();
            const std::string& name = rule->type;
            for (const std::string& other : rule->with) {
                if (!has_component(*g, other))
                    problem(file, g, name, "needs a " + other + " on the same object, which has none");
            }
            if (!rule->parameters.empty() || !rule->states.empty()) {
                const Animator* anim = g->get_component<Animator>();
                const AnimatorController* controller = anim ? anim->controller.data.get() : nullptr;
                if (anim && !controller)
                    problem(file, g, "Animator.controller", "is not set, but " + name + " drives it");
                if (controller) {
                    const std::string where = "the controller \"" + anim->controller.path + "\" ";
                    for (const ComponentRule::Parameter& p : rule->parameters) {
                        const int i = controller->parameter_index(p.name);
                        if (i < 0)
                            problem(file, g, "Animator.controller",
                                    where + "has no " + parameter_kind(p.type) + " parameter \"" + p.name +
                                        "\", which " + name + " sets");
                        else if (controller->parameters[static_cast<std::size_t>(i)].type != p.type)
                            problem(
                                file, g, "Animator.controller",
                                where + "has \"" + p.name + "\" as a " +
                                    parameter_kind(controller->parameters[static_cast<std::size_t>(i)].type) +
                                    ", but " + name + " sets it as a " + parameter_kind(p.type));
                    }
                    for (const ComponentRule::State& st : rule->states) {
                        const bool found =
                            st.layer >= 0 && static_cast<std::size_t>(st.layer) < controller->layers.size() &&
                            controller->layers[static_cast<std::size_t>(st.layer)].find_state(st.name) >= 0;
                        if (!found)
                            problem(file, g, "Animator.controller",
                                    where + "has no state \"" + st.name + "\" on layer " +
                                        std::to_string(st.layer) + ", which " + name + " waits for");
                    }
                }
            }
            for (const std::string& field : rule->set_fields) {
                const FieldInfo* f = find_field(type, field);
                if (!f || !value_set(f->write(*c))) problem(file, g, name + "." + field, "is not set");
            }
            for (const std::string& field : rule->true_fields) {
                const FieldInfo* f = find_field(type, field);
                if (!f || f->write(*c) != nlohmann::json(true))
                    problem(file, g, name + "." + field,
                            "must be true: the code expects it on from the start");
            }
            for (const ComponentRule::Carries& carries : rule->carries) {
                const FieldInfo* f = find_field(type, carries.field);
                const GameObject* target = f ? referenced(g->scene(), f->write(*c)) : nullptr;
                if (!target) continue; // an unset field is the set_fields rule's matter
                for (const std::string& other : carries.types) {
                    if (!has_component(*target, other))
                        problem(file, target, "",
                                "(" + name + "." + carries.field + ") needs a " + other +
                                    ", which it has not");
                }
            }
            const auto bound = [&](const std::string& input, bool axis) {
                auto it = keys_.find(input);
                if (it == keys_.end()) return false;
                return axis ? it->is_object() && it->contains("positive") && it->contains("negative")
                            : it->is_array() && !it->empty();
            };
            for (const std::string& b : rule->buttons) {
                if (!bound(b, false))
                    problem(file, g, name,
                            "reads the button \"" + b +
                                "\", which settings/defaults.json does not bind under \"keys\"");
            }
            for (const std::string& a : rule->axes) {
                if (!bound(a, true))
                    problem(file, g, name,
                            "reads the axis \"" + a +
                                "\", which settings/defaults.json does not bind (positive and negative) "
                                "under \"keys\"");
            }
            for (const std::string& method : rule->delayed_calls) {
                if (!type.methods.count(method))
                    problem(file, g, name,
                            "calls \"" + method + "\" later by name, but " + name +
                                " registers no such method");
            }
        }
    }
}

void SceneChecker::check_scene_needs(const Scene& scene, const std::string& file) {
    // Each needed type once, reported at the first object whose component needs it.
    std::set<std::string> reported;
    const std::vector<ComponentRule>& rules = component_rules();
    for (const auto& g : scene.objects()) {
        for (const Component* c : g->get_components<Component>()) {
            const auto rule = std::find_if(rules.begin(), rules.end(),
                                           [&](const ComponentRule& r) { return r.type == c->type_name(); });
            if (rule == rules.end()) continue;
            for (const std::string& needed : rule->scene_needs) {
                if (reported.count(needed)) continue;
                std::size_t count = 0;
                for (const auto& other : scene.objects()) {
                    for (const Component* oc : other->get_components<Component>()) {
                        if (oc->type_name() == needed) ++count;
                    }
                }
                if (count == 1) continue;
                reported.insert(needed);
                const std::string message =
                    "needs exactly one " + needed +
                    " in the scene (its code reaches the single instance), which has ";
                problem(file, g.get(), rule->type, message + std::to_string(count));
            }
        }
    }
}

void SceneChecker::check_level_tags(const Scene& scene, const std::string& file) {
    std::vector<const GameObject*> players;
    for (const auto& g : scene.objects()) {
        if (g->compare_tag("Player")) players.push_back(g.get());
        if (g->compare_tag("MainCamera") && !g->get_component<Camera>())
            problem(file, g.get(), "", "is tagged \"MainCamera\" but has no Camera");
        if (g->compare_tag("HandCollider") && !g->get_component<BoxCollider>())
            problem(file, g.get(), "", "is tagged \"HandCollider\" but has no box collider for the hands");
        if ((g->compare_tag("TrafficCar") || g->compare_tag("PoliceCar")) && !g->get_component<Rigidbody>() &&
            !g->get_component_in_parent<Rigidbody>(true))
            problem(file, g.get(), "",
                    "is tagged \"" + g->tag() + "\" (a car to grab and kick) but has no Rigidbody");
    }
    // The hero is found by its tag: a second "Player" makes the one found a matter of list order.
    if (players.size() > 1)
        problem(file, players[1], "",
                "is a second object tagged \"Player\": the level's code finds one hero by its tag");
    for (const GameObject* hero : players) {
        if (!hero->get_component<MyThirdPersonCharacter>())
            problem(file, hero, "", "is tagged \"Player\" but has no MyThirdPersonCharacter");
    }
}

int SceneChecker::main(const std::vector<std::string>& args) {
    fs::path assets = "assets";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--assets" && i + 1 < args.size()) {
            assets = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            std::puts("usage: monsterhero --check [--assets DIR]\n"
                      "  loads every scene and template of DIR (default: assets) and checks the scene\n"
                      "  data the game relies on; exit 0 when it holds, 2 with the report otherwise");
            return 0;
        } else {
            std::fprintf(stderr, "error: --check takes only --assets DIR, not \"%s\"\n", args[i].c_str());
            return 2;
        }
    }
    Log::set_echo(false);
    register_platform_types();
    register_game_types();
    AssetLibrary::set_root(assets);
    LoadReport setup;
    if (!SceneManager::set_content_root(assets, setup)) {
        std::fprintf(stderr, "%s", setup.text().c_str());
        return 2;
    }
    SceneChecker checker(assets);
    const LoadReport& report = checker.run();
    TemplateLibrary::clear();
    SceneManager::reset();
    if (!report.ok()) {
        std::fprintf(stderr, "%s", report.text().c_str());
        std::fprintf(stderr, "scene check: %zu problem(s) in %d scenes and %d templates\n",
                     report.problems().size(), checker.scenes_checked(), checker.templates_checked());
        return 2;
    }
    std::printf("scene check: %d scenes and %d templates hold\n", checker.scenes_checked(),
                checker.templates_checked());
    return 0;
}
