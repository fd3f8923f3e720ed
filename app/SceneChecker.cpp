/*
 * Loads the templates and then the scenes of a content folder and tests what the game's code
 * expects of their data, without starting a level. Per-object checks take a root, flatten its
 * subtree with collect() and look at each object, so templates and scenes share them; checks that
 * need the whole scene, such as counts, lanes and start points, run from check_scene(). A finding
 * goes through problem() into one report, or through warning() into a list that leaves the result
 * alone, and the checks carry on after it. The key map has to be read before the first template,
 * because the component rules look input names up in it. main() wraps the run for the command line
 * and turns the report into an exit code.
 */
#include "app/SceneChecker.h"

#include "app/ComponentRule.h"
#include "app/ContentTool.h"
#include "app/NavMeshBaker.h"

#include "damage/DamageManager.h"
#include "damage/ExplosiveProp.h"
#include "damage/MyExplosion.h"
#include "damage/StairDismount.h"
#include "damage/WorldBounds.h"
#include "enemies/FightingPed.h"
#include "enemies/PedestrianController.h"
#include "enemies/TankSpawner.h"
#include "enemies/TurretController.h"
#include "flow/GamePlay.h"
#include "flow/Game_Manager.h"
#include "game/GameTypes.h"
#include "hero/HandPickUp.h"
#include "hero/KickImact.h"
#include "hero/MyThirdPersonCharacter.h"
#include "hero/UIControlsHandler.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/LayerNames.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/Locomotion.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/StaticBatch.h"
#include "wanted/WantedCaller.h"
#include "wanted/WantedStarsManager.h"

#include "enemies/HumanoidAI.h"
#include "enemies/PoliceAISpawner.h"
#include "enemies/PoliceCar.h"
#include "enemies/PoliceManAI.h"
#include "enemies/PoliceManKickStart.h"
#include "enemies/RobotAI.h"
#include "enemies/TransformableAISpawner.h"
#include "hero/DragonController.h"
#include "hero/DragonUserInput.h"
#include "hero/MyThirdPersonUserControl.h"
#include "hero/Transformation.h"
#include "platform/kits/TrafficSystem.h"
#include "platform/kits/TrafficWaypoint.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/TouchButton.h"
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {
// The shortest Tank list check_gameplay() accepts on the wanted meter; a longer list is fine, but
// its extra entries are held to the same rules.
constexpr std::size_t k_min_tanks = 2;
constexpr std::size_t k_min_helicopters = 3;
// Shared by two checks: the three start-point lists of Game_Manager and the points totals of the
// wanted meter. Raising it asks the level scenes for one more entry in each of them.
constexpr std::size_t k_level_count = 7; // level indices 0-6 with a wave table row

// A missing folder gives an empty list, not an exception: with the error code set, the iterator
// starts at its end. The extension is compared exactly, so a file ending in ".JSON" is not picked
// up.
std::vector<fs::path> json_files(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".json" && entry.path().filename() != "index.json")
            out.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes two runs over the same content report
    // in the same order.
    std::sort(out.begin(), out.end());
    return out;
}

// Depth first, the object itself before its children, so out[0] is the root when the list starts
// empty. It appends without clearing and does not look at the active state, so switched-off
// objects are listed too. The pointers last only as long as the tree does.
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

// The point is taken into the box's own space, where the box is aligned to the axes, so a rotated
// box needs no special case. Faces count as inside: with size (2, 2, 2) and center 0, half is 1,
// so local x = 1.0 is in and 1.1 is out.
bool box_contains(const BoxCollider& box, Vec3 world_point) {
    const Vec3 local = box.transform().inverse_transform_point(world_point) - box.center();
    const Vec3 half = box.size() * 0.5f;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y && std::fabs(local.z) <= half.z;
}

/// Active itself and all its parents (a loaded scene that has not begun yet).
bool active_chain(const GameObject& g) {
    // Walks up through the parents instead of asking for a computed state; a single switched-off
    // ancestor makes the whole chain inactive.
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        if (!t->game_object().active_self()) return false;
    }
    return true;
}

/// The static solid boxes of a scene: what a start point stands on or could be buried in.
std::vector<const BoxCollider*> static_boxes(const Scene& scene) {
    std::vector<const BoxCollider*> out;
    for (const BoxCollider* box : scene.find_objects_of_type<BoxCollider>(true)) {
        // Triggers are left out because nothing can stand on them or be stuck in them; boxes that
        // are disabled or switched off through a parent do not count either.
        if (!box->enabled() || box->is_trigger() || !active_chain(box->game_object())) continue;
        // A body on the box's object or above it means the box may move, so it is no fixed ground.
        // Kinematic bodies are excluded as well, since the test asks only whether there is a
        // Rigidbody.
        if (box->game_object().get_component_in_parent<Rigidbody>(true)) continue;
        out.push_back(box);
    }
    return out;
}
} // namespace

// A null object is for faults that belong to the scene as a whole, such as a wrong count of tagged
// objects; the object path in the report is then empty.
void SceneChecker::problem(const std::string& file, const GameObject* object, const std::string& field,
                           const std::string& message) {
    report_.add({file, object ? object->path() : std::string(), field, message});
}

// Meant for one call per checker: the report and both counters are members that a second call
// would add to. The returned reference points into the checker, so it must not outlive it.
const LoadReport& SceneChecker::run() {
    {
        const fs::path settings = assets_ / "settings" / "defaults.json";
        std::ifstream in(settings);
        // With exceptions switched off, a missing or malformed file yields a discarded value that
        // is not an object, so it ends in the same "no key map" problem as a file without a usable
        // "keys" entry.
        const nlohmann::json defaults = nlohmann::json::parse(in, nullptr, false);
        if (defaults.is_object() && defaults.contains("keys") && defaults["keys"].is_object())
            keys_ = defaults["keys"];
        else
            report_.add({settings.string(), "", "keys", "has no key map: no input name is bound"});
    }
    for (const fs::path& file : json_files(assets_ / "templates")) {
        LoadReport load;
        // A template that cannot be loaded gives null here; its load problems are still copied
        // into the report, and just the data checks are skipped.
        GameObject* root = TemplateLibrary::get(file.stem().string(), load);
        for (const LoadProblem& p : load.problems()) report_.add(p);
        if (root) {
            check_health_bars(*root, file.string());
            check_blasts(*root, file.string());
            // A template stands in no scene, so there are no cars to compare the panel's layer
            // mask with; null switches that part of the check off.
            check_hero_parts(*root, file.string(), nullptr);
            check_component_rules(*root, file.string());
            check_knockdowns(*root, file.string());
            // False marks the fighter as not yet placed, so its links to the hero, which only a
            // scene can supply, are not asked for.
            check_fighters(*root, file.string(), false);
            check_people(*root, file.string());
            check_robots(*root, file.string());
            check_police(*root, file.string());
            check_dragons(*root, file.string());
            check_limbs(*root, file.string());
        }
        // Counted whether or not the template loaded, so the closing line gives the number of
        // files looked at, not the number that passed.
        ++templates_;
    }
    for (const fs::path& file : json_files(assets_ / "scenes")) {
        const std::string name = file.stem().string();
        SceneLoader loader(file, name, SceneManager::index_of(name));
        loader.run();
        for (const LoadProblem& p : loader.report().problems()) report_.add(p);
        // The scene is checked whenever the loader hands one over, even if loading reported
        // problems, so a single run shows both kinds. It lives just for this statement, which
        // keeps one scene at a time in memory.
        if (std::unique_ptr<Scene> scene = loader.take_scene()) check_scene(*scene, file.string());
        ++scenes_;
    }
    return report_;
}

void SceneChecker::check_scene(const Scene& scene, const std::string& file) {
    // Gathered before the per-root checks because a hero panel under one root has to be compared
    // with cars under others.
    std::vector<const GameObject*> cars;
    for (const auto& g : scene.objects()) {
        // Just cars with a body on the tagged object itself are taken here. A car whose body sits
        // on a parent, or which has none, is the business of check_level_tags() in scenes that run
        // a level.
        if ((g->compare_tag("TrafficCar") || g->compare_tag("PoliceCar")) && g->get_component<Rigidbody>())
            cars.push_back(g.get());
    }
    for (GameObject* root : scene.root_objects()) {
        check_health_bars(*root, file);
        check_blasts(*root, file);
        check_hero_parts(*root, file, &cars);
        check_component_rules(*root, file);
        check_knockdowns(*root, file);
        check_fighters(*root, file, true);
        check_people(*root, file);
        check_robots(*root, file);
        check_police(*root, file);
    }
    // These checks take the scene rather than a root, because what they look for may be spread
    // over several roots. Their order does not affect the result, just the order of the lines in
    // the report.
    check_robot_spawners(scene, file);
    check_police_dispatch(scene, file);
    check_lanes(scene, file);
    for (GameObject* root : scene.root_objects()) check_dragons(*root, file);
    check_forms(scene, file);
    for (GameObject* root : scene.root_objects()) check_static_batches(*root, file);
    check_scene_needs(scene, file);
    for (GameObject* root : scene.root_objects()) check_explosives(*root, file);
    check_world_bounds(scene, file);
    for (GameObject* root : scene.root_objects()) check_limbs(*root, file);
    check_navmesh(scene, file);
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

// Searches downwards until it meets the first static batch on a branch, then treats that whole
// subtree as the batch's. It does not recurse past that point, so a nested batch is reported as a
// second one and not checked as a batch of its own.
void SceneChecker::check_static_batches(const GameObject& root, const std::string& file) {
    const StaticBatch* batch = root.get_component<StaticBatch>();
    if (!batch) {
        for (const Transform* child : root.transform().children())
            check_static_batches(child->game_object(), file);
        return;
    }
    // Written as "not greater than" so that a NaN fails too; "cell_size <= 0" would let it
    // through. The other range checks in this file use the same form for the same reason.
    if (!(batch->cell_size > 0.0f))
        problem(file, &root, "StaticBatch.cell_size",
                "must be greater than 0, is " + std::to_string(batch->cell_size));
    // The list includes the batch's own object, so a moving body, agent or animator on the batch
    // itself is reported like one further down. Only the test for a second batch has to leave the
    // root out.
    std::vector<const GameObject*> below;
    collect(root, below);
    for (const GameObject* g : below) {
        const std::string where = " below the static batch on \"" + root.path() + "\"";
        if (g != &root && g->get_component<StaticBatch>())
            problem(file, g, "StaticBatch", "is a second static batch" + where + ": one batch per subtree");
        const Rigidbody* body = g->get_component<Rigidbody>();
        // A kinematic body is accepted here, because physics does not move it by itself.
        if (body && !body->is_kinematic())
            problem(file, g, "Rigidbody", "is a moving body" + where + ": keep it outside the batch");
        if (g->get_component<NavMeshAgent>())
            problem(file, g, "NavMeshAgent", "moves its object" + where + ": keep it outside the batch");
        if (g->get_component<Animator>())
            problem(file, g, "Animator", "animates its object" + where + ": keep it outside the batch");
    }
}

// Checks the places where the hero and the tanks are put at the start of a level, judging them by
// box geometry alone: the scene has not begun, so there is no running physics to ask.
void SceneChecker::check_level_starts(const Scene& scene, const std::string& file) {
    const std::vector<Game_Manager*> setups = all_of_type<Game_Manager>(scene);
    if (setups.size() != 1)
        problem(file, nullptr, "", "needs exactly one Game_Manager, has " + std::to_string(setups.size()));
    // Walkable as the hero walks: static boxes on its ground layers.
    LayerMask ground = 0xffffffffu;
    // Until a motor tagged "Player" is found, each layer counts as ground. That way a scene
    // without a hero motor gets complaints about the hero from other checks and not a false one
    // for each start point.
    for (const MyThirdPersonCharacter* hero : all_of_type<MyThirdPersonCharacter>(scene)) {
        if (hero->game_object().compare_tag("Player")) ground = hero->GroundLayer;
    }
    const std::vector<const BoxCollider*> boxes = static_boxes(scene);
    for (const Game_Manager* setup : setups) {
        const GameObject* at = &setup->game_object();
        // One rule for three lists. A short list gets one problem for its length and its existing
        // entries are still examined; entries past the seventh are ignored.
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
                // Two probes around the marker. For a marker at y = 0 on a box whose top is at 0,
                // the lower probe at -0.3 is inside and the upper one at 1.0 is outside, so it
                // stands. A marker floating 0.5 above the same box has its lower probe at 0.2, in
                // the air, and has no ground.
                const Vec3 under = p - Vec3(0.0f, k_ground_below, 0.0f);
                const Vec3 above = p + Vec3(0.0f, k_room_above, 0.0f);
                // Both probes are tested against the same box: a tall box holding the two of them
                // is something the point is buried in, not a floor. The layer has to be one the
                // hero can walk on.
                const bool stands = std::any_of(boxes.begin(), boxes.end(), [&](const BoxCollider* b) {
                    return ground.contains(b->game_object().layer()) && box_contains(*b, under) &&
                           !box_contains(*b, above);
                });
                // Unlike the ground test this looks at boxes of all layers, since a wall the hero
                // cannot walk on blocks him just the same. If several boxes hold the upper probe,
                // the last one is named.
                const BoxCollider* buried = nullptr;
                for (const BoxCollider* b : boxes) {
                    if (box_contains(*b, above)) buried = b;
                }
                // Buried wins over missing ground: a point that is inside a building would often
                // fail the ground test too, and one message naming the building is the more
                // useful.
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

// Zero or negative HP is a fault only together with a health bar; a manager without a bar passes
// with any value. An object may carry several managers, so each is looked at.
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

// Blasts choose some of their victims by object name or tag, so those marks are promises about
// components. This check compares the promise with what the object carries.
void SceneChecker::check_blasts(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    // Compares registered type names and returns the absent ones joined by commas, or an empty
    // string. For a "Rhino" that has just a NavMeshAgent the result is "FightingPed,
    // StairDismount", which fits straight into the message.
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
        // The name must match exactly, so a copy called "Rhino 2" is not held to this rule.
        if (g->name() == "Rhino") {
            const std::string lacks = missing(*g, {"FightingPed", "NavMeshAgent", "StairDismount"});
            if (!lacks.empty())
                problem(file, g, "", "is named \"Rhino\", so blasts knock it down, but it has no " + lacks);
        }
        // A ragdoll double is tagged "Pedsrag" so that it is removed once it has lain; with no
        // collider of its own a blast pushes its parts and never takes it for a pedestrian.
        const bool ragdoll_double = g->get_component<StairDismount>() && !g->get_component<Collider>();
        if (g->compare_tag("Pedsrag") && !ragdoll_double) {
            const std::string lacks = missing(*g, {"PedestrianController"});
            if (!lacks.empty())
                problem(file, g, "",
                        "is tagged \"Pedsrag\", so blasts knock it down, but it has no " + lacks);
        }
    }
}

// Checks the hero's hand and kick wiring from both ends, motor to part and part to motor, because
// either link can be wrong while the other looks right. It then checks that the car panel can see
// the scene's cars.
void SceneChecker::check_hero_parts(const GameObject& root, const std::string& file,
                                    const std::vector<const GameObject*>* cars) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    for (const GameObject* g : objects) {
        // The motor arms the hand and opens the kick; the hand and the kick volume close their own
        // colliders and push along the hero's facing, found as the root of their hierarchy. Both
        // ends must name the same collider, and the hero must be that root.
        if (const MyThirdPersonCharacter* motor = g->get_component<MyThirdPersonCharacter>()) {
            // A missing box ends the check of that part, as there is no object left to examine.
            // Otherwise the absent script and the wrong hierarchy are reported separately, on the
            // object that holds the box.
            const auto part = [&](const BoxCollider* box, const char* field, bool has_script,
                                  const char* script) {
                const std::string name = std::string("MyThirdPersonCharacter.") + field;
                if (!box) {
                    problem(file, g, name, "is not set");
                    return;
                }
                const GameObject& holder = box->game_object();
                if (!has_script) problem(file, &holder, "", std::string("(") + name + ") has no " + script);
                // The root must be the motor's object itself, so a hero placed under some grouping
                // object fails here even if the part is below him. The const_cast is there to
                // reach root() from a const object; nothing is changed.
                if (&const_cast<GameObject&>(holder).transform().root().game_object() != g)
                    problem(file, &holder, "",
                            std::string("(") + name + ") is not inside the hero's hierarchy");
            };
            const BoxCollider* hand = motor->HandCollider.try_get();
            const BoxCollider* kick = motor->kickCollider.try_get();
            // The arguments are evaluated before part() gets to test the box for null, so the null
            // test has to be repeated in front of the component lookup.
            part(hand, "HandCollider", hand && hand->game_object().get_component<HandPickUp>(), "HandPickUp");
            part(kick, "kickCollider", kick && kick->game_object().get_component<KickImact>(), "KickImact");
        }
        // The way back: from an object with the script up to the root, then down through the
        // motor's field, which must name the box on the starting object. This catches a second
        // hand or kick volume that the motor knows nothing of.
        const auto same_as_motor = [&](const char* script, const char* field, bool hand) {
            const GameObject& top = const_cast<GameObject*>(g)->transform().root().game_object();
            const MyThirdPersonCharacter* motor = top.get_component<MyThirdPersonCharacter>();
            const BoxCollider* box = g->get_component<BoxCollider>();
            // Null both when there is no motor and when the motor's field is unset. The first case
            // has its own message below; in the second any box differs from null, so the script's
            // object is reported.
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
            // An empty mask is a fault even in a template or on a disabled panel. The comparison
            // with real cars further down needs a scene and an enabled panel.
            if (panel->CarLayer.bits == 0)
                problem(file, g, "UIControlsHandler.CarLayer", "is empty: no car is ever offered");
            if (cars && panel->enabled()) {
                for (const GameObject* car : *cars) {
                    // Each car outside the mask gets its own line. A car on layer 9 needs bit 9 of
                    // the mask, which is the value 512; a mask of 256 holds only layer 8.
                    if (!panel->CarLayer.contains(car->layer()))
                        problem(file, g, "UIControlsHandler.CarLayer",
                                "does not hold layer " + std::to_string(car->layer()) + " of the car " +
                                    car->path());
                }
            }
        }
    }
}

// Covers what a level cannot run without: the tagged "GamePlay" object with its spawner, a hero
// and a camera found by tag, and one wanted meter with its enemies and points. check_scene() calls
// it just for scenes with a GamePlay component.
void SceneChecker::check_gameplay(const Scene& scene, const std::string& file) {
    // Exactly one "GamePlay" object, carrying the spawner with a sound ring.
    std::vector<const GameObject*> gameplay, players, cameras;
    for (const auto& g : scene.objects()) {
        if (g->compare_tag("GamePlay")) gameplay.push_back(g.get());
        if (g->compare_tag("Player")) players.push_back(g.get());
        if (g->compare_tag("MainCamera")) cameras.push_back(g.get());
    }
    // A wrong count does not end the check. With two tagged objects both are examined below, so
    // faults in either show up in the same run.
    if (gameplay.size() != 1)
        problem(file, nullptr, "",
                "needs exactly one object tagged \"GamePlay\", has " + std::to_string(gameplay.size()));
    for (const GameObject* g : gameplay) {
        const TankSpawner* spawner = g->get_component<TankSpawner>();
        // Without a spawner there are no fields to look at, so the loop moves to the next tagged
        // object.
        if (!spawner) {
            problem(file, g, "", "the object tagged \"GamePlay\" has no TankSpawner");
            continue;
        }
        // The spawn ring needs some width: MinDist 40 with MaxDist 40 fails, 40 with 41 passes.
        if (!(spawner->MaxDist > spawner->MinDist))
            problem(file, g, "TankSpawner.MaxDist",
                    "must be greater than MinDist (" + std::to_string(spawner->MaxDist) +
                        " <= " + std::to_string(spawner->MinDist) + ")");
        if (!spawner->Target) problem(file, g, "TankSpawner.Target", "is not set");
        if (!spawner->transformpoint) problem(file, g, "TankSpawner.transformpoint", "is not set");
        if (spawner->SpawnPoints.empty()) problem(file, g, "TankSpawner.SpawnPoints", "is empty");
        for (std::size_t i = 0; i < spawner->SpawnPoints.size(); ++i) {
            // Holes are reported by index, so a list of four points with the third unset gives
            // SpawnPoints[2].
            if (!spawner->SpawnPoints[i])
                problem(file, g, "TankSpawner.SpawnPoints[" + std::to_string(i) + "]", "is not set");
        }
    }
    // Only presence is asked for here. Whether too many heroes are active, and whether the tagged
    // objects are fit for their role, is left to check_level_tags().
    if (players.empty()) problem(file, nullptr, "", "has no object tagged \"Player\"");
    if (cameras.empty()) problem(file, nullptr, "", "has no object tagged \"MainCamera\"");

    const std::vector<WantedStarsManager*> meters = all_of_type<WantedStarsManager>(scene);
    if (meters.size() != 1)
        problem(file, nullptr, "",
                "needs exactly one WantedStarsManager, has " + std::to_string(meters.size()));
    for (const WantedStarsManager* m : meters) {
        const GameObject* at = &m->game_object();
        // Length and content are separate matters: three tanks with the second unset satisfy the
        // minimum of two and still give a problem for Tank[1]. The Launcher may sit anywhere among
        // the enemy's children.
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
            // The faults on the hero are independent of each other, so each is tested and none
            // hides the next.
            if (!hero->get_component<DamageManager>())
                problem(file, hero, "", "(WantedStarsManager.Player) has no DamageManager");
            if (!hero->compare_tag("Player"))
                problem(file, hero, "", "(WantedStarsManager.Player) is not tagged \"Player\"");
            std::vector<const GameObject*> tree;
            collect(*hero, tree);
            // Looks through the whole tree of the hero, switched-off parts included, for one
            // object with the tag. That the tagged object has a box collider is tested in
            // check_level_tags().
            if (std::none_of(tree.begin(), tree.end(),
                             [](const GameObject* g) { return g->compare_tag("HandCollider"); }))
                problem(file, hero, "", "has no collider tagged \"HandCollider\" on its hands");
        }
        const auto& totals = m->totaldestructpointsByLevel;
        for (std::size_t i = 0; i < k_level_count; ++i) {
            // The length is tested first, so a short list is not read past its end. A list of five
            // positive totals gives problems for the indices 5 and 6.
            if (i >= totals.size() || totals[i] <= 0)
                problem(file, at, "WantedStarsManager.totaldestructpointsByLevel[" + std::to_string(i) + "]",
                        "needs a positive points total for level index " + std::to_string(i));
        }
    }
}

namespace {
/// The names a controller lacks: parameters of the given types, then states of the base layer.
std::string controller_lacks(const AnimatorController& c,
                             std::initializer_list<std::pair<const char*, ParameterType>> params,
                             std::initializer_list<const char*> states) {
    // Indexed by the numeric value of ParameterType, so the words must stand in the order of its
    // enumerators; adding or moving a kind means changing this list as well.
    static const char* const k_kinds[] = {"float", "int", "bool", "trigger"};
    std::string out;
    // Joins the names with commas, so the result can be set straight into a sentence; an empty
    // result means that nothing is lacking.
    const auto add = [&out](const std::string& what) { out += (out.empty() ? "" : ", ") + what; };
    for (const auto& [name, type] : params) {
        const int i = c.parameter_index(name);
        // A parameter of the right name but another kind counts as lacking, since a script that
        // sets a bool is not served by a trigger of that name.
        if (i < 0 || c.parameters[static_cast<std::size_t>(i)].type != type)
            add(std::string(k_kinds[static_cast<int>(type)]) + " parameter \"" + name + "\"");
    }
    for (const char* state : states) {
        // The empty test comes first because a controller may have no layers at all; each of the
        // states is then listed as absent.
        if (c.layers.empty() || c.layers[0].find_state(state) < 0)
            add("state \"" + std::string(state) + "\"");
    }
    return out;
}
} // namespace

// A knockdown takes two components, one that pushes the body and one that lets it go limp and
// stand up again, plus a controller with the get-up flags. Objects that carry either component are
// checked.
void SceneChecker::check_knockdowns(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    for (const GameObject* g : objects) {
        const StairDismount* knock = g->get_component<StairDismount>();
        const RagdollGetUp* getup = g->get_component<RagdollGetUp>();
        if (knock && !getup)
            problem(file, g, "StairDismount",
                    "has no RagdollGetUp: the knockdown would not go limp or get up");
        if (knock) {
            const Rigidbody* spine = knock->spineobj.try_get();
            if (!spine) {
                problem(file, g, "StairDismount.spineobj", "is not set: the knockdown pushes nothing");
            } else if (!spine->transform().is_child_of(g->transform())) {
                // A reference left pointing at another character's spine is set and has a body, so
                // only the hierarchy test can tell that the push would go to the wrong one.
                problem(file, g, "StairDismount.spineobj", "is not a body of this character's own rig");
            }
        }
        // Carrying one of the two is enough to go on: the get-up needs the controller even where
        // the knockdown component is absent.
        if (!knock && !getup) continue;
        const Animator* animator = g->get_component<Animator>();
        if (!animator || !animator->controller) {
            problem(file, g, "Animator", "is missing: a ragdoll gets up through its animation controller");
            continue;
        }
        // The parameter names come from RagdollGetUp itself, so renaming them there changes what
        // is asked for here. No states are required, hence the empty list.
        const std::string lacks = controller_lacks(*animator->controller,
                                                   {{RagdollGetUp::k_from_back, ParameterType::Bool},
                                                    {RagdollGetUp::k_from_belly, ParameterType::Bool}},
                                                   {});
        if (!lacks.empty()) problem(file, g, "Animator.controller", "has no " + lacks + " for the get-up");
    }
}

// With in_scene false the function stops after what the fighter brings along itself. The links to
// the hero and his ragdoll double are asked for only once the fighter is placed in a scene.
void SceneChecker::check_fighters(const GameObject& root, const std::string& file, bool in_scene) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    for (const GameObject* g : objects) {
        const FightingPed* f = g->get_component<FightingPed>();
        if (!f) continue;
        if (!f->navAgent.try_get())
            problem(file, g, "FightingPed.navAgent", "is not set: the fighter cannot walk");
        if (!f->PunchImpactPosition.try_get())
            problem(file, g, "FightingPed.PunchImpactPosition",
                    "is not set: a landing attack has no hit point");
        if (!f->GroundImact)
            problem(file, g, "FightingPed.GroundImact", "is not set: a landing attack shows nothing");
        const auto colliders = g->get_components<Collider>();
        // The trigger must be on the fighter's own object, as colliders of its children are not
        // collected. It may be any of several colliders, so a solid one next to it does no harm.
        if (std::none_of(colliders.begin(), colliders.end(),
                         [](const Collider* c) { return c->is_trigger(); }))
            problem(file, g, "FightingPed",
                    "has no trigger collider on its object: no reach volume finds the hero");
        const Animator* animator = g->get_component<Animator>();
        if (!animator || !animator->controller) {
            problem(file, g, "Animator",
                    "is missing: the fighter's attacks are timed by its animation states");
        } else {
            // The yes-or-no flag is checked as a bool, the measures as floats and the hit number
            // as an int; a name with the wrong kind is reported like a missing one. The states are
            // searched on the base layer.
            const std::string lacks = controller_lacks(*animator->controller,
                                                       {{"speed", ParameterType::Float},
                                                        {"canPunch", ParameterType::Bool},
                                                        {"yaw", ParameterType::Float},
                                                        {"hitnumber", ParameterType::Int}},
                                                       {"Firststate", "Kick", "Toppunch", "kbgroundattack"});
            if (!lacks.empty())
                problem(file, g, "Animator.controller", "has no " + lacks + " for the fighter");
        }
        if (!in_scene) continue;
        // The hero and its double are scene data: a placed fighter needs all of them.
        if (!f->Target.try_get())
            problem(file, g, "FightingPed.Target", "is not set: the fighter chases nothing");
        if (!f->targetbrute.try_get()) problem(file, g, "FightingPed.targetbrute", "is not set");
        if (!f->ragdollcam.try_get()) problem(file, g, "FightingPed.ragdollcam", "is not set");
        // The trailing underscore is needed because the plain word is a C++ keyword.
        const GameObject* double_ = f->Ragdollplayer.try_get();
        if (!double_) {
            problem(file, g, "FightingPed.Ragdollplayer", "is not set");
        } else if (!double_->get_component<StairDismount>()) {
            problem(file, g, "FightingPed.Ragdollplayer",
                    "has no StairDismount: the hero could not be knocked down");
        }
    }
}

// Kept apart from report_, so a warning is printed but does not turn the exit code into a failure.
// Without an object, the text is just the file and the message.
void SceneChecker::warning(const std::string& file, const GameObject* object, const std::string& message) {
    warnings_.push_back(file + ": " + (object ? object->path() + ": " : std::string()) + message);
}

// Handles two unrelated kinds of objects in one walk: pedestrians, which need a controller fit for
// walking and a ragdoll to fall with, and turrets, whose launch points are compared with a volley.
void SceneChecker::check_people(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    for (const GameObject* g : objects) {
        if (const PedestrianController* ped = g->get_component<PedestrianController>()) {
            const Animator* animator = g->get_component<Animator>();
            // Null both when the object has no Animator and when the Animator has no loaded
            // controller; the message covers the two cases together.
            const AnimatorController* walk = animator ? animator->controller.data.get() : nullptr;
            if (!walk) {
                problem(file, g, "",
                        "has a PedestrianController but no Animator with a controller to walk with");
            } else {
                // A controller with no layers gives a null base, and each of the walk's states is
                // then reported instead of an empty list being read.
                const AnimatorLayer* base = walk->layers.empty() ? nullptr : &walk->layers.front();
                for (std::string_view state : Locomotion::k_states) {
                    if (!base || base->find_state(state) < 0)
                        problem(file, g, "Animator.controller",
                                "has no state \"" + std::string(state) +
                                    "\" on its base layer (the walk needs it)");
                }
                for (std::string_view name : Locomotion::k_parameters) {
                    const int p = walk->parameter_index(name);
                    // The walk writes floats, so an int parameter called by the same name is as
                    // bad as none. The index is tested before it is used, since a missing name
                    // gives a negative one.
                    if (p < 0 || walk->parameters[static_cast<std::size_t>(p)].type != ParameterType::Float)
                        problem(file, g, "Animator.controller",
                                "has no float parameter \"" + std::string(name) + "\" (the walk writes it)");
                }
            }
            // The template's root is null when the field is empty, so an unset ragdoll is told
            // apart from one that is set but could not fall.
            const GameObject* ragdoll = ped->PedsRagdoll.root.try_get();
            if (!ragdoll) {
                problem(file, g, "PedestrianController.PedsRagdoll",
                        "is not set: a blast could not knock it down");
            } else if (!ragdoll->get_component<StairDismount>()) {
                problem(file, g, "PedestrianController.PedsRagdoll",
                        "(" + ped->PedsRagdoll.name + ") has no StairDismount: it would not fall");
            }
        }
        for (const TurretController* turret : g->get_components<TurretController>()) {
            // An unset launch point is a problem, while a list that is merely short is a warning
            // further down: the volley then starts again at the front of the list and the turret
            // still works.
            for (std::size_t i = 0; i < turret->rocketSpawn.size(); ++i) {
                if (!turret->rocketSpawn[i])
                    problem(file, g, "TurretController.rocketSpawn[" + std::to_string(i) + "]", "is not set");
            }
            const std::size_t n = turret->rocketSpawn.size();
            // The limit comes from the turret's own k_cycle, so changing the volley there moves
            // this check with it. An empty list gets different words, because then there is
            // nothing to wrap around.
            if (n < static_cast<std::size_t>(TurretController::k_cycle))
                warning(
                    file, g,
                    "TurretController.rocketSpawn has " + std::to_string(n) +
                        " launch point(s), fewer than a volley of " +
                        std::to_string(TurretController::k_cycle) +
                        (n == 0 ? ": the turret never fires" : ": the volley wraps at the end of the list"));
        }
    }
}

namespace {
const char* parameter_kind(ParameterType t) {
    // There is no default case, which lets a compiler warn when ParameterType gains a kind that
    // has no word here. The question mark after the switch serves a value outside the enumeration.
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

// Looks components up by type name because the rule table holds its types as strings. The
// comparison is exact, so a component registered under another name does not stand in, even if its
// class derives from the wanted one.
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
    // Recurses into the entries, so one hole spoils the list: ["a", "b"] is set, while ["a", null]
    // and [] are not.
    if (v.is_array()) return !v.empty() && std::all_of(v.begin(), v.end(), value_set);
    // Numbers, booleans and objects count as set whatever they hold, so 0 and false pass. The
    // rules that need a flag to be on have a list of their own.
    return true;
}

// Null means the type registers no field of that name, and the callers have to test for it. The
// pointer leads into the type's own field list and is valid as long as that list is.
const FieldInfo* find_field(const TypeInfo& type, const std::string& name) {
    for (const FieldInfo& f : type.fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

/// The object a reference field's value names (an object path in the same scene).
const GameObject* referenced(const Scene& scene, const nlohmann::json& v) {
    // A reference is written as an object with a string under "ref"; any other shape, null
    // included, yields no object, and the caller then skips the rule.
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) return nullptr;
    const std::string& path = v["ref"].get_ref<const std::string&>();
    // Paths are compared in full, and the first match in scene order wins if two objects share a
    // path.
    for (const auto& g : scene.objects()) {
        if (g->path() == path) return g.get();
    }
    return nullptr;
}
} // namespace

// Applies the table from component_rules() to the components found, so a new demand on a type
// usually needs a new table entry and no code here. A type without an entry is passed over.
void SceneChecker::check_component_rules(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    const std::vector<ComponentRule>& rules = component_rules();
    for (const GameObject* g : objects) {
        for (const Component* c : g->get_components<Component>()) {
            // Takes the first entry for the type; a second entry with the same type name would not
            // be reached, so the demands on one type belong in one entry.
            const auto rule = std::find_if(rules.begin(), rules.end(),
                                           [&](const ComponentRule& r) { return r.type == c->type_name(); });
            if (rule == rules.end()) continue;
            const TypeInfo& type = c->type_info();
            const std::string& name = rule->type;
            // Companions are sought on the same object alone, not on its parents or children.
            for (const std::string& other : rule->with) {
                if (!has_component(*g, other))
                    problem(file, g, name, "needs a " + other + " on the same object, which has none");
            }
            if (!rule->parameters.empty() || !rule->states.empty()) {
                const Animator* anim = g->get_component<Animator>();
                // Without an Animator nothing is said here: a rule that needs one names it among
                // its companions above. An Animator without a controller is reported, and the
                // parameter and state tests are skipped.
                const AnimatorController* controller = anim ? anim->controller.data.get() : nullptr;
                if (anim && !controller)
                    problem(file, g, "Animator.controller", "is not set, but " + name + " drives it");
                if (controller) {
                    const std::string where = "the controller \"" + anim->controller.path + "\" ";
                    for (const ComponentRule::Parameter& p : rule->parameters) {
                        const int i = controller->parameter_index(p.name);
                        // A missing parameter and one of the wrong kind get different messages,
                        // because the first has to be added and the second changed.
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
                        // The layer number is tested against both ends before it is used as an
                        // index, so a rule for layer 1 on a controller with a single layer is
                        // reported and nothing is read past the end.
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
                // write() turns the field's present value into JSON, so value_set() can judge
                // references, names and lists alike without knowing the C++ type. A field name the
                // type does not register is also reported as not set.
                if (!f || !value_set(f->write(*c))) problem(file, g, name + "." + field, "is not set");
            }
            for (const std::string& field : rule->true_fields) {
                const FieldInfo* f = find_field(type, field);
                // Equality with a JSON true is strict: a number 1 would not pass, nor does a field
                // name the type lacks.
                if (!f || f->write(*c) != nlohmann::json(true))
                    problem(file, g, name + "." + field,
                            "must be true: the code expects it on from the start");
            }
            for (const ComponentRule::Carries& carries : rule->carries) {
                const FieldInfo* f = find_field(type, carries.field);
                // Goes from the field through its written path to the object in the same scene, so
                // the companions can be asked of the object that the field names.
                const GameObject* target = f ? referenced(g->scene(), f->write(*c)) : nullptr;
                if (!target) continue; // an unset field is the set_fields rule's matter
                for (const std::string& other : carries.types) {
                    if (!has_component(*target, other))
                        problem(file, target, "",
                                "(" + name + "." + carries.field + ") needs a " + other +
                                    ", which it has not");
                }
            }
            // Buttons and axes are stored in different shapes: a button is a non-empty list of
            // keys, an axis an object with "positive" and "negative". An input bound in the
            // other's shape counts as unbound.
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
                // A call made by name finds its target through the registered methods at run time,
                // so the compiler cannot notice a renamed or unregistered one; this test can.
                if (!type.methods.count(method))
                    problem(file, g, name,
                            "calls \"" + method + "\" later by name, but " + name +
                                " registers no such method");
            }
        }
    }
}

// Some components reach another type as the single instance in the scene, so none and two are
// equally wrong. Unlike the companions, the needed component may be on any object.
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
                // Only types already found wrong are in the set. A type with the right count is
                // counted again for the next component that needs it, which costs time but gives
                // no extra lines.
                if (reported.count(needed)) continue;
                std::size_t count = 0;
                for (const auto& other : scene.objects()) {
                    for (const Component* oc : other->get_components<Component>()) {
                        // Counts components, not objects, so two of them on one object make two.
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

// Tags are how the level's code finds its heroes, cameras, hands and cars, so each tagged object
// must carry what that code then reaches for. The checks look at the tag first and the component
// second.
void SceneChecker::check_level_tags(const Scene& scene, const std::string& file) {
    std::vector<const GameObject*> players;
    for (const auto& g : scene.objects()) {
        if (g->compare_tag("Player")) players.push_back(g.get());
        if (g->compare_tag("MainCamera") && !g->get_component<Camera>())
            problem(file, g.get(), "", "is tagged \"MainCamera\" but has no Camera");
        if (g->compare_tag("HandCollider") && !g->get_component<BoxCollider>())
            problem(file, g.get(), "", "is tagged \"HandCollider\" but has no box collider for the hands");
        // The body may be on the tagged object or on a parent, so a tagged part of a car passes as
        // long as the car above it has a Rigidbody.
        if ((g->compare_tag("TrafficCar") || g->compare_tag("PoliceCar")) && !g->get_component<Rigidbody>() &&
            !g->get_component_in_parent<Rigidbody>(true))
            problem(file, g.get(), "",
                    "is tagged \"" + g->tag() + "\" (a car to grab and kick) but has no Rigidbody");
    }
    // The hero is found by its tag among active objects: a second "Player" active at the start
    // makes the one found a matter of list order. The hero's other forms (the dragon) carry the
    // tag too and are switched on only while the main form is off.
    std::vector<const GameObject*> active_players;
    // Active means the object and its parents, so a dragon kept under a switched-off parent is not
    // counted as a second hero.
    for (const GameObject* p : players) {
        if (active_chain(*p)) active_players.push_back(p);
    }
    // One message is enough: the second active hero in list order is named, even when there are
    // three.
    if (active_players.size() > 1)
        problem(
            file, active_players[1], "",
            "is a second object tagged \"Player\" active at the start: the level's code finds one hero by "
            "its tag");
    for (const GameObject* hero : players) {
        // Runs over the inactive heroes as well, because a form that is off at the start is
        // switched on later. Either component marks a valid form.
        if (!hero->get_component<MyThirdPersonCharacter>() && !hero->get_component<DragonController>())
            problem(file, hero, "",
                    "is tagged \"Player\" but is no form of the hero (no MyThirdPersonCharacter)");
    }
}

// Returns 0 when the content holds and 2 when it does not or cannot be opened. When read_args()
// yields a value, the command line has already settled the result and nothing is loaded.
int SceneChecker::main(const std::vector<std::string>& args) {
    fs::path assets;
    if (const std::optional<int> done = ContentTool::read_args(
            args, "--check",
            "usage: monsterhero --check [--assets DIR]\n"
            "  loads every scene and template of DIR (default: assets) and checks the scene\n"
            "  data the game relies on; exit 0 when it holds, 2 with the report otherwise",
            assets))
        return *done;
    if (!ContentTool::open_content(assets)) return 2;
    SceneChecker checker(assets);
    const LoadReport& report = checker.run();
    // Printed before the result and on both outcomes, so a run that ends with 0 can still show
    // warnings.
    for (const std::string& w : checker.warnings()) std::fprintf(stderr, "warning: %s\n", w.c_str());
    // Library and manager are global and outlive the checker, so they are emptied here on either
    // outcome. The report is unaffected, since it belongs to the checker, which lives to the end
    // of the function.
    TemplateLibrary::clear();
    SceneManager::reset();
    if (!report.ok()) {
        // The details go first and the totals last, so the count is what remains in view after a
        // long report.
        std::fprintf(stderr, "%s", report.text().c_str());
        std::fprintf(stderr, "scene check: %zu problem(s) in %d scenes and %d templates\n",
                     report.problems().size(), checker.scenes_checked(), checker.templates_checked());
        return 2;
    }
    std::printf("scene check: %d scenes and %d templates hold\n", checker.scenes_checked(),
                checker.templates_checked());
    return 0;
}

// [Robots] what a robot needs to change form, fight and die, and what its spawner needs.

void SceneChecker::check_robots(const GameObject& root, const std::string& file) {
    // Two components are checked in one walk: RobotAI, which handles the car form and the change,
    // and HumanoidAI, which holds the weapons. They may be on different objects, as one refers to
    // the other.
    std::vector<const GameObject*> objects;
    collect(root, objects);
    for (const GameObject* g : objects) {
        for (const RobotAI* r : g->get_components<RobotAI>()) {
            if (!r->CarDeadEffect)
                problem(file, g, "RobotAI.CarDeadEffect",
                        "is not set: a robot dying in car form would be removed without an effect");
            // The field has the type of a layer mask but is read as a plain layer number. For
            // layer 9 it must hold 9; the mask form of the same layer, 512, is above 31 and is
            // reported.
            if (r->none.bits > 31u)
                problem(file, g, "RobotAI.none",
                        "is " + std::to_string(r->none.bits) +
                            ": its number is the dead body's layer, so write a layer number from 0 to 31");
            if (!(r->TargetDistance > 0.0f))
                problem(file, g, "RobotAI.TargetDistance",
                        "is " + std::to_string(r->TargetDistance) + ": a robot would never transform");
            if (!r->HumanoidAI) {
                problem(file, g, "RobotAI.HumanoidAI", "is not set");
            } else if (!r->HumanoidAI->get_component<HumanoidAI>()) {
                // Reported on the object the field points to, because that is where the component
                // has to be added. The message carries the field's name to lead back to the robot.
                problem(file, r->HumanoidAI.try_get(), "", "(RobotAI.HumanoidAI) has no HumanoidAI");
            }
        }
        for (const HumanoidAI* h : g->get_components<HumanoidAI>()) {
            const std::size_t weapons = h->WeaponLists.size();
            if (weapons == 0)
                problem(file, g, "HumanoidAI.WeaponLists", "is empty: the robot has nothing to fire");
            // The lists belong together by position: entry 1 of each describes the same weapon.
            // Three weapons with two guns give one problem, and an equal length is all that is
            // tested here.
            const auto one_each = [&](const char* field, std::size_t n) {
                if (n != weapons)
                    problem(file, g, std::string("HumanoidAI.") + field,
                            "has " + std::to_string(n) + " entries, WeaponLists " + std::to_string(weapons) +
                                ": one per weapon, in the same order");
            };
            one_each("GunsLists", h->GunsLists.size());
            one_each("LeftIks", h->LeftIks.size());
            for (std::size_t i = 0; i < weapons; ++i) {
                const GameObject* weapon = h->WeaponLists[i].try_get();
                // Applies to slots that are set; an empty slot passes this test without a message.
                if (weapon && !weapon->get_component<Launcher>())
                    problem(file, weapon, "",
                            "(HumanoidAI.WeaponLists[" + std::to_string(i) + "]) has no Launcher");
            }
        }
    }
}

// Checks the spawner's own wiring and looks at the root of its template. The robot inside gets its
// full examination from check_robots() when the template file itself is loaded.
void SceneChecker::check_robot_spawners(const Scene& scene, const std::string& file) {
    for (const TransformableAISpawner* s : all_of_type<TransformableAISpawner>(scene)) {
        const GameObject* g = &s->game_object();
        if (!s->RobotAITemplate) {
            problem(file, g, "TransformableAISpawner.RobotAITemplate", "is not set");
        } else if (!s->RobotAITemplate->get_component<RobotAI>()) {
            problem(file, g, "TransformableAISpawner.RobotAITemplate", "has no RobotAI on its root");
        }
        if (!s->Target) problem(file, g, "TransformableAISpawner.Target", "is not set");
        // Equal distances fail as well as reversed ones, because the ring between them would have
        // no width.
        if (!(s->MaxDist > s->MinDist))
            problem(file, g, "TransformableAISpawner.MaxDist",
                    "must be greater than MinDist (" + std::to_string(s->MaxDist) +
                        " <= " + std::to_string(s->MinDist) + ")");
        if (s->SpawnPoints.empty()) problem(file, g, "TransformableAISpawner.SpawnPoints", "is empty");
        for (std::size_t i = 0; i < s->SpawnPoints.size(); ++i) {
            if (!s->SpawnPoints[i])
                problem(file, g, "TransformableAISpawner.SpawnPoints[" + std::to_string(i) + "]",
                        "is not set");
        }
    }
}

namespace {
/// What a controller lacks of the parameters and states a police script reads ("" when none).
std::string controller_lacks(const Animator* anim,
                             const std::vector<std::pair<std::string, ParameterType>>& params,
                             const std::vector<std::pair<int, std::string>>& states) {
    // This overload takes a pointer and accepts null, and it can look at any layer. It stops at
    // the first thing missing, while the one above lists all of them, so mending one fault may
    // bring up the next.
    const AnimatorController* c = anim ? anim->controller.data.get() : nullptr;
    if (!c) return "no animation controller";
    for (const auto& param : params) {
        // Name and kind have to match on the same parameter; a float "dead" does not satisfy a
        // demand for a bool.
        if (std::none_of(c->parameters.begin(), c->parameters.end(), [&](const AnimatorParameter& p) {
                return p.name == param.first && p.type == param.second;
            }))
            return "no parameter \"" + param.first + "\" of the needed kind";
    }
    for (const auto& [layer, state] : states) {
        // Only the upper end is tested, so callers must pass layer numbers from 0 up, as the ones
        // below do.
        if (layer >= static_cast<int>(c->layers.size()) ||
            c->layers[static_cast<std::size_t>(layer)].find_state(state) < 0)
            return "no state \"" + state + "\" on layer " + std::to_string(layer);
    }
    return "";
}
} // namespace

// Covers the three stages of an arriving patrol: the car that drives up and opens its door, the
// climb out of it, and the policeman who then walks and fires. Each component is tested on its
// own, so they need not share an object.
void SceneChecker::check_police(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> objects;
    collect(root, objects);
    for (const GameObject* g : objects) {
        if (const PoliceCar* car = g->get_component<PoliceCar>()) {
            // The agent is needed for more than driving: its stopping distance is compared with
            // the car's release distance. With a stopping distance of 10, a TargetDistance of 10
            // fails and 12 passes.
            const NavMeshAgent* agent = car->navAgent.try_get();
            if (!agent) {
                problem(file, g, "PoliceCar.navAgent", "is not set");
            } else if (!(car->TargetDistance > agent->stopping_distance)) {
                // The agent would halt outside the release distance: the car waits for ever.
                problem(file, g, "PoliceCar.TargetDistance",
                        "must exceed the navigation agent's stopping distance (" +
                            std::to_string(car->TargetDistance) +
                            " <= " + std::to_string(agent->stopping_distance) +
                            "), or the car never lets its policeman out");
            }
            const std::string door =
                controller_lacks(car->CarAnim.try_get(),
                                 {{"Open", ParameterType::Trigger}, {"Close", ParameterType::Trigger}}, {});
            if (!door.empty()) problem(file, g, "PoliceCar.CarAnim", door);
            if (!g->compare_tag("PoliceCar"))
                problem(file, g, "", "carries a PoliceCar but is not tagged \"PoliceCar\" (grab and kick)");
        }
        if (const PoliceManKickStart* out = g->get_component<PoliceManKickStart>()) {
            const std::string climb = controller_lacks(out->Anim.try_get(), {}, {{0, "GettingOutOfVehicle"}});
            if (!climb.empty()) problem(file, g, "PoliceManKickStart.Anim", climb);
        }
        if (const PoliceManAI* ai = g->get_component<PoliceManAI>()) {
            // The movement parameters belong to the whole controller, but the rifle state is
            // looked for on layer 1, so a controller with just a base layer fails here even if it
            // has a state of that name.
            const std::string moves = controller_lacks(ai->ThisAnim.try_get(),
                                                       {{"speed", ParameterType::Float},
                                                        {"yaw", ParameterType::Float},
                                                        {"dead", ParameterType::Bool}},
                                                       {{1, "rifle idle"}});
            if (!moves.empty()) problem(file, g, "PoliceManAI.ThisAnim", moves);
            if (ai->WeaponLists.empty())
                problem(file, g, "PoliceManAI.WeaponLists", "is empty: he never fires");
            if (ai->GunsLists.size() != ai->WeaponLists.size())
                problem(file, g, "PoliceManAI.GunsLists", "needs one gun per weapon, in the same order");
            for (std::size_t i = 0; i < ai->WeaponLists.size(); ++i) {
                const GameObject* w = ai->WeaponLists[i].try_get();
                // An empty slot is a problem here too and shares the message with a weapon that
                // has no Launcher; the report names the policeman, since there may be no weapon
                // object to name.
                if (!w || !w->get_component<Launcher>())
                    problem(file, g, "PoliceManAI.WeaponLists[" + std::to_string(i) + "]", "has no Launcher");
            }
        }
    }
}

// Looks at the spawners that send out police cars: where they spawn, around whom, and from which
// templates.
void SceneChecker::check_police_dispatch(const Scene& scene, const std::string& file) {
    for (const PoliceAISpawner* s : all_of_type<PoliceAISpawner>(scene)) {
        const GameObject* g = &s->game_object();
        if (!s->Target) problem(file, g, "PoliceAISpawner.Target", "is not set");
        if (!(s->MaxDist > s->MinDist))
            problem(file, g, "PoliceAISpawner.MaxDist", "must be greater than MinDist");
        if (s->RobotAITemplates.empty()) problem(file, g, "PoliceAISpawner.RobotAITemplates", "is empty");
        for (std::size_t i = 0; i < s->RobotAITemplates.size(); ++i) {
            const GameObject* t = s->RobotAITemplates[i].root.try_get();
            // The root is null when the template is unset or did not load, so that case and a
            // template of the wrong type end in one message.
            if (!t || !t->get_component<PoliceCar>())
                problem(file, g, "PoliceAISpawner.RobotAITemplates[" + std::to_string(i) + "]",
                        "is not a template with a PoliceCar");
        }
        if (s->SpawnPoints.empty()) problem(file, g, "PoliceAISpawner.SpawnPoints", "is empty");
        for (std::size_t i = 0; i < s->SpawnPoints.size(); ++i) {
            if (!s->SpawnPoints[i])
                problem(file, g, "PoliceAISpawner.SpawnPoints[" + std::to_string(i) + "]", "is not set");
        }
    }
}

// Treats the lane points as a directed graph and asks that each separate piece be strongly
// connected. The faults of single points come from TrafficSystem::check(); what follows finds
// pieces where each point is fine by itself and the layout still traps cars.
void SceneChecker::check_lanes(const Scene& scene, const std::string& file) {
    const std::vector<TrafficWaypoint*> points = all_of_type<TrafficWaypoint>(scene);
    if (points.empty()) return;
    for (const std::string& fault : TrafficSystem::check(points)) problem(file, nullptr, "next", fault);

    // Each piece of the network must let a car get anywhere on it and back: a lane that only
    // leads away (a one-way street out of a loop into another loop) would drain its cars into
    // one part of the town. A piece with a marked dead end drains on purpose and is left alone.
    std::map<const TrafficWaypoint*, std::size_t> index;
    // Numbers the points so that the graph can be held in plain vectors; the map is needed only to
    // turn a "next" reference back into its number.
    for (std::size_t i = 0; i < points.size(); ++i) index[points[i]] = i;
    std::vector<std::vector<std::size_t>> out(points.size()), in(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (const Ref<GameObject>& n : points[i]->next) {
            const GameObject* g = n.try_get();
            const TrafficWaypoint* e = g ? g->get_component<TrafficWaypoint>() : nullptr;
            const auto found = e ? index.find(e) : index.end();
            // Links that are unset, lead to an object without a lane point, or lead back to the
            // same point add no edge. Leaving them out keeps the search on real connections.
            if (found == index.end() || found->second == i) continue;
            // Each lane is stored twice, forwards in "out" and backwards in "in". Walking "in"
            // from a point finds the points that can reach it, without a search from each of them.
            out[i].push_back(found->second);
            in[found->second].push_back(i);
        }
    }
    // A depth-first walk with its own stack, so a long road cannot exhaust the call stack. A point
    // is marked as it is pushed, not as it is taken off, which keeps it from being queued twice.
    const auto reach = [&](std::size_t from, const std::vector<std::vector<std::size_t>>& edges,
                           std::vector<char>& seen) {
        std::vector<std::size_t> todo{from};
        seen[from] = 1;
        while (!todo.empty()) {
            const std::size_t at = todo.back();
            todo.pop_back();
            for (std::size_t next : edges[at]) {
                if (!seen[next]) {
                    seen[next] = 1;
                    todo.push_back(next);
                }
            }
        }
    };
    std::vector<char> piece(points.size(), 0);
    for (std::size_t root = 0; root < points.size(); ++root) {
        // A point already given to a piece was judged with that piece, so each piece is handled
        // once, starting from its lowest-numbered point.
        if (piece[root]) continue;
        // The piece of the network holding `root`, lanes followed either way.
        std::vector<char> member(points.size(), 0);
        {
            std::vector<std::size_t> todo{root};
            member[root] = 1;
            while (!todo.empty()) {
                const std::size_t at = todo.back();
                todo.pop_back();
                // Both directions are followed here, because a one-way link still joins its two
                // ends into one piece. Following just "out" would split the piece and hide the
                // fault that is being looked for.
                for (const auto* edges : {&out[at], &in[at]}) {
                    for (std::size_t next : *edges) {
                        if (!member[next]) {
                            member[next] = 1;
                            todo.push_back(next);
                        }
                    }
                }
            }
        }
        bool drains = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!member[i]) continue;
            // The whole piece is marked before a dead end can end its check; otherwise its other
            // points would start the same piece again.
            piece[i] = 1;
            drains = drains || points[i]->dead_end;
        }
        if (drains) continue;
        // Two walks from one point are enough: if root reaches each point and each point reaches
        // root, any two are joined by way of root. With A to B, B to A and B to C, starting at A,
        // C is ahead but not behind, so it is reported as having no way back.
        std::vector<char> ahead(points.size(), 0), behind(points.size(), 0);
        reach(root, out, ahead);
        reach(root, in, behind);
        const std::string from = "'" + points[root]->game_object().path() + "'";
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!member[i]) continue;
            if (!ahead[i]) {
                problem(file, &points[i]->game_object(), "next",
                        "no lane from " + from + " leads to this lane point");
                // One message per piece: a single one-way link can cut off many points, and they
                // would all report the same cause.
                break;
            }
            if (!behind[i]) {
                problem(file, &points[i]->game_object(), "next",
                        "no lane leads from this lane point back to " + from);
                break;
            }
        }
    }
}

namespace {
// Asks for name and kind on the same parameter, so an int "transform" passes and a float of that
// name does not.
bool has_parameter(const AnimatorController& c, std::string_view name, ParameterType type) {
    return std::any_of(c.parameters.begin(), c.parameters.end(),
                       [&](const AnimatorParameter& p) { return p.name == name && p.type == type; });
}
} // namespace

// Checks the component that switches the hero between his forms: its own references first, then
// what the referenced objects must carry, then each form in its list.
void SceneChecker::check_forms(const Scene& scene, const std::string& file) {
    for (const Transformation* t : all_of_type<Transformation>(scene)) {
        const GameObject* at = &t->game_object();
        // Takes a plain flag so that references to different types can share one helper; the
        // explicit casts at the calls make that flag.
        const auto required = [&](bool set, const char* field) {
            if (!set) problem(file, at, std::string("Transformation.") + field, "is not set");
        };
        required(static_cast<bool>(t->CameraPivot), "CameraPivot");
        required(static_cast<bool>(t->RoboCam), "RoboCam");
        required(static_cast<bool>(t->Robot), "Robot");
        required(static_cast<bool>(t->GenericObj), "GenericObj");
        required(static_cast<bool>(t->GenericAnim), "GenericAnim");
        required(static_cast<bool>(t->GenericHead), "GenericHead");
        required(static_cast<bool>(t->RobotHead), "RobotHead");
        // A null robot has been reported just above, so this test is limited to one that is set
        // and avoids a second message for the same gap.
        if (const GameObject* robot = t->Robot.try_get();
            robot && !robot->get_component<MyThirdPersonUserControl>())
            problem(file, robot, "", "(Transformation.Robot) has no MyThirdPersonUserControl to disarm");
        if (const Animator* anim = t->GenericAnim.try_get()) {
            if (!anim->controller || !has_parameter(*anim->controller, "transform", ParameterType::Int))
                problem(file, &anim->game_object(), "Animator.controller",
                        "(Transformation.GenericAnim) needs an int parameter \"transform\"");
        }
        if (t->TransformedList.empty()) problem(file, at, "Transformation.TransformedList", "is empty");
        for (std::size_t i = 0; i < t->TransformedList.size(); ++i) {
            const Transformed& form = t->TransformedList[i];
            const std::string entry = "Transformation.TransformedList[" + std::to_string(i) + "].";
            // Each form needs its control panel, its object and its camera pivot. The three are
            // tested separately, so an empty entry gives three problems under the same index.
            if (!form.Controls) problem(file, at, entry + "Controls", "is not set");
            if (!form.TransformedObj) problem(file, at, entry + "TransformedObj", "is not set");
            if (!form.Pivot) problem(file, at, entry + "Pivot", "is not set");
        }
    }
}

// A dragon needs its input script, a body, a touch panel that offers the inputs it reads, and a
// controller with the expected names. The panel and the controller are separate concerns, so both
// are examined even when one is at fault.
void SceneChecker::check_dragons(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> tree;
    collect(root, tree);
    for (const GameObject* g : tree) {
        const DragonController* dragon = g->get_component<DragonController>();
        if (!dragon) continue;
        if (!g->get_component<DragonUserInput>()) problem(file, g, "", "the dragon has no DragonUserInput");
        if (!g->get_component<Rigidbody>()) problem(file, g, "", "the dragon has no Rigidbody");
        // Its panel offers every name the input reads.
        if (const GameObject* panel = dragon->Controls.try_get()) {
            // Gathers the names the panel can produce and then compares them with the names that
            // are read. How many sticks or buttons there are does not matter, so one stick with
            // both axes is enough.
            std::vector<std::string> axes, buttons;
            for (const Joystick* j : panel->get_components_in_children<Joystick>(true)) {
                axes.push_back(j->horizontal_axis);
                axes.push_back(j->vertical_axis);
            }
            for (const TouchButton* b : panel->get_components_in_children<TouchButton>(true))
                buttons.push_back(b->button_name);
            for (const char* axis : {"Horizontal", "Vertical"}) {
                if (std::find(axes.begin(), axes.end(), axis) == axes.end())
                    problem(file, panel, "",
                            std::string("(DragonController.Controls) has no stick for the axis \"") + axis +
                                "\"");
            }
            // These are input names, and they must match the button_name fields letter for letter.
            // "Fire" appears again below as an animation parameter, which is a different thing.
            for (const char* button : {"Sprint", "Jump", "Fire", "Up", "Down"}) {
                if (std::find(buttons.begin(), buttons.end(), button) == buttons.end())
                    problem(file, panel, "",
                            std::string("(DragonController.Controls) has no button \"") + button + "\"");
            }
        } else {
            problem(file, g, "DragonController.Controls", "is not set");
        }
        const Animator* anim = g->get_component<Animator>();
        if (!anim || !anim->controller) {
            problem(file, g, "", "the dragon has no Animator with a controller");
            // Without a controller the parameters and states cannot be looked up, and a line for
            // each of them would only repeat the one cause.
            continue;
        }
        const AnimatorController& c = *anim->controller;
        // The kinds are part of the demand: "Jump" is a float here, not a trigger, and "Dead" is a
        // trigger, not a bool.
        const std::pair<const char*, ParameterType> params[] = {
            {"Forward", ParameterType::Float}, {"Fire", ParameterType::Bool},
            {"OnGround", ParameterType::Bool}, {"Jump", ParameterType::Float},
            {"JumpLeg", ParameterType::Float}, {"Dead", ParameterType::Trigger}};
        for (const auto& [name, type] : params) {
            if (!has_parameter(c, name, type))
                problem(file, g, "Animator.controller", std::string("needs the parameter \"") + name + "\"");
        }
        // The spellings are those the controller's states must have, odd as they look. Changing
        // one here without changing the controllers would make each dragon fail.
        for (const char* state : {"GroundMovment", "Airborn Movment", "breath fire", "fly breath fire"}) {
            if (c.layers.empty() || c.layers[0].find_state(state) < 0)
                problem(file, g, "Animator.controller",
                        std::string("needs the state \"") + state + "\" on layer 0");
        }
    }
}

// Follows an explosive prop from the hit to the reward: a collider that can be hit, a damage
// manager with a blast effect, and inside that effect a blast that has a reach and finds its own
// points.
void SceneChecker::check_explosives(const GameObject& root, const std::string& file) {
    std::vector<const GameObject*> tree;
    collect(root, tree);
    for (const GameObject* g : tree) {
        if (!g->get_component<ExplosiveProp>()) continue;
        if (!g->get_component<Collider>())
            problem(file, g, "", "the explosive prop has no collider: nothing sets it off");
        const DamageManager* damage = g->get_component<DamageManager>();
        // Null for two reasons, no manager or no effect; the message below looks at the manager
        // again to say which.
        const GameObject* effect = damage ? damage->Effect.root.try_get() : nullptr;
        if (!effect) {
            problem(file, g, damage ? "DamageManager.Effect" : "",
                    damage ? "is not set: the explosive prop has no blast"
                           : "the explosive prop has no DamageManager");
            continue;
        }
        std::vector<const GameObject*> blast;
        collect(*effect, blast);
        // Gathered over the whole effect, so the blast with the radius and the one that finds the
        // points may be different objects in it.
        bool radius = false, points = false;
        for (const GameObject* b : blast) {
            const MyExplosion* e = b->get_component<MyExplosion>();
            if (!e) continue;
            radius = radius || e->Radius > 0.0f;
            // The prop's points are counted only if its blast finds them: a WantedCaller on the
            // shockwave with a collider of its own on a layer the blast searches.
            const Collider* own = b->get_component<Collider>();
            // The three parts must meet on one object, the one with the MyExplosion. The layer
            // test turns the layer into its bit: layer 8 is 1 << 8 = 256, so a DetectLayer of 256
            // finds it and 255 does not.
            points = points || (b->get_component<WantedCaller>() && own &&
                                (e->DetectLayer.bits & (1u << b->layer())) != 0);
        }
        const std::string blast_name = "(" + damage->Effect.name + ")";
        if (!radius)
            problem(file, g, "DamageManager.Effect",
                    blast_name + " has no MyExplosion with a radius above 0");
        if (!points)
            problem(file, g, "DamageManager.Effect",
                    blast_name + " has no WantedCaller its own blast reaches (a MyExplosion's object with a "
                                 "collider on a layer of its DetectLayer): the prop would be worth nothing");
    }
}

// Makes sure nothing begins a level outside the box, where the bounds would remove it soon after
// the start.
void SceneChecker::check_world_bounds(const Scene& scene, const std::string& file) {
    for (const WorldBounds* bounds : all_of_type<WorldBounds>(scene)) {
        const GameObject* g = &bounds->game_object();
        if (!(bounds->Min.x < bounds->Max.x && bounds->Min.y < bounds->Max.y &&
              bounds->Min.z < bounds->Max.z)) {
            problem(file, g, "WorldBounds.Min", "must lie below Max on every axis");
            // With Min and Max the wrong way round on an axis no position could lie between them,
            // and each object would be reported; the one real fault is enough.
            continue;
        }
        if (!(bounds->CheckEvery > 0.0f)) problem(file, g, "WorldBounds.CheckEvery", "must be above 0");
        for (const auto& o : scene.objects()) {
            const Rigidbody* body = o->get_component<Rigidbody>();
            // A loose object is a moving body at the top of the hierarchy. Parts below a parent
            // are not tested by this rule, though an object with a DamageManager is tested
            // wherever it sits.
            const bool loose = body && !body->is_kinematic() && !o->transform().parent();
            // Judges the object's position alone, not its size, so something large may reach over
            // the edge and still pass.
            if ((o->get_component<DamageManager>() || loose) && !bounds->inside(o->transform().position()))
                problem(file, o.get(), "",
                        "starts outside the WorldBounds box, which would take it out of play");
        }
    }
}

// [Limbs] the bones of ragdoll-capable characters against the hero's capsule.

void SceneChecker::check_limbs(const GameObject& root, const std::string& file) {
    std::string error; // a broken layer table is reported by the loader of every scene
    const std::shared_ptr<const LayerNames> layers = LayerNames::current(error);
    const std::optional<int> player = layers->find("Player");
    // Without a layer named "Player" there is no capsule to keep the bones apart from, so there is
    // nothing to check.
    if (!player) return;
    // The table may list a pair in either order, so both are tried: with Player on layer 3, the
    // pairs (3, 10) and (10, 3) both keep layer 10 apart.
    const auto apart = [&](int layer) {
        const auto& pairs = layers->ignored_pairs();
        return std::any_of(pairs.begin(), pairs.end(), [&](const std::pair<int, int>& p) {
            return (p.first == *player && p.second == layer) || (p.second == *player && p.first == layer);
        });
    };
    std::vector<const GameObject*> objects;
    collect(root, objects);
    for (const GameObject* g : objects) {
        // Just the characters that can go limp and get up are of interest; the walk below then
        // covers that character's subtree, not the whole scene.
        if (!g->get_component<RagdollGetUp>()) continue;
        std::vector<const GameObject*> rig;
        collect(*g, rig);
        for (const GameObject* bone : rig) {
            // The character's own object is passed over, since the rule is for the bones beneath
            // it. Parts without a Rigidbody are no ragdoll bones, and a layer that ignores Player
            // is what is wanted.
            if (bone == g || !bone->get_component<Rigidbody>() || apart(bone->layer())) continue;
            const std::string& name = layers->name(bone->layer());
            problem(file, bone, "layer",
                    "is " + std::to_string(bone->layer()) + (name.empty() ? "" : " (" + name + ")") +
                        ", which the hero's capsule (Player) collides with: a ragdoll's bone posed by its "
                        "clips would shove the hero without limit (put it on a layer layers.json's "
                        "\"ignore\" keeps apart from Player)");
        }
    }
}

// [Navmesh] every walkable surface has its navmesh built ahead for the geometry it has now, so
// the level starts without building it; streets or buildings changed since are a stale file.

void SceneChecker::check_navmesh(const Scene& scene, const std::string& file) {
    // Nothing is built or written here; the check just looks for the file that the bake mode
    // leaves behind, which is why it can run on content that must not change.
    for (const NavMeshSurface* surface : scene.find_objects_of_type<NavMeshSurface>()) {
        if (!surface->enabled()) continue;
        // The key has to be made from the same inputs as in NavMeshBaker::main(), that is the
        // scene, the settings and the mask; a difference between the two would make freshly baked
        // files look absent.
        const std::uint64_t key =
            NavMesh::content_key(scene, surface->settings, static_cast<std::uint32_t>(surface->layer_mask));
        // The key is part of the file name, so changed streets lead to another name. An old file
        // is then simply not the one looked for, and the message gives the path that was expected.
        const fs::path baked = assets_ / NavMeshBaker::k_folder / NavMesh::file_name(key);
        std::string why;
        if (!NavMesh::check_file(baked, key, why))
            problem(file, &surface->game_object(), "NavMeshSurface",
                    "has no navmesh built ahead for its walkable geometry as it is now (" + baked.string() +
                        ": " + why + "): run monsterhero --bake-navmesh");
    }
}
