#include "app/SceneChecker.h"

#include "damage/DamageManager.h"
#include "enemies/TankSpawner.h"
#include "flow/GamePlay.h"
#include "game/GameTypes.h"
#include "hero/HandPickUp.h"
#include "hero/KickImact.h"
#include "hero/MyThirdPersonCharacter.h"
#include "hero/UIControlsHandler.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/kits/Launcher.h"
#include "wanted/WantedStarsManager.h"

#include <algorithm>
#include <cstdio>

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
} // namespace

void SceneChecker::problem(const std::string& file, const GameObject* object, const std::string& field,
                           const std::string& message) {
    report_.add({file, object ? object->path() : std::string(), field, message});
}

const LoadReport& SceneChecker::run() {
    for (const fs::path& file : json_files(assets_ / "templates")) {
        LoadReport load;
        GameObject* root = TemplateLibrary::get(file.stem().string(), load);
        for (const LoadProblem& p : load.problems()) report_.add(p);
        if (root) {
            check_health_bars(*root, file.string());
            check_hero_parts(*root, file.string(), nullptr);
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
        check_hero_parts(*root, file, &cars);
    }
    // The combat contract holds for the scenes that run a level (those with a GamePlay).
    if (!all_of_type<GamePlay>(scene).empty()) check_gameplay(scene, file);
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
