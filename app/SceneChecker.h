// The content checker behind `monsterhero --check [--assets DIR]`: loads every scene and template
// of the content folder with the loader's own checks, then checks the scene-data contract the
// combat code relies on, and reports every problem with its file and object path.
#pragma once

#include "platform/core/LoadReport.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

class GameObject;
class Scene;

class SceneChecker {
  public:
    explicit SceneChecker(std::filesystem::path assets) : assets_(std::move(assets)) {}

    /// Loads and checks every scene and template; the problems found (none: the content holds).
    const LoadReport& run();
    int scenes_checked() const { return scenes_; }
    int templates_checked() const { return templates_; }
    /// Content that works but is likely not what the designer meant, one line each (file, object
    /// path, message); warnings never fail the check.
    const std::vector<std::string>& warnings() const { return warnings_; }

    /// The `--check` mode: 0 when the content holds, 2 with the report otherwise.
    static int main(const std::vector<std::string>& args);

  private:
    void check_scene(const Scene& scene, const std::string& file);
    /// Each walkable surface has a sound navmesh built ahead for the scene's geometry as it is.
    void check_navmesh(const Scene& scene, const std::string& file);
    void check_gameplay(const Scene& scene, const std::string& file);
    /// The level setup's three start lists: seven set entries each, every one on walkable ground.
    void check_level_starts(const Scene& scene, const std::string& file);
    /// A static batch holds nothing that moves and no second batch below it.
    void check_static_batches(const GameObject& root, const std::string& file);
    /// Every DamageManager with a HealthBar in the tree needs HP > 0 (the bar divides by it).
    void check_health_bars(const GameObject& root, const std::string& file);
    /// What a blast needs of what it reaches: a radius, and the knockdown pieces of objects
    /// named "Rhino" and tagged "Pedsrag".
    void check_blasts(const GameObject& root, const std::string& file);
    /// The hand and the kick volume are the motor's HandCollider and kickCollider inside the
    /// hero's hierarchy; an enabled panel's CarLayer holds the layer of every car of the scene.
    void check_hero_parts(const GameObject& root, const std::string& file,
                          const std::vector<const GameObject*>* cars);
    /// The police: each car's release distance and door, each policeman's controllers and guns, and
    /// each dispatcher's templates and spawn points.
    void check_police(const GameObject& root, const std::string& file);
    void check_police_dispatch(const Scene& scene, const std::string& file);
    /// Every robot's car-death effect, dead layer, forms and weapons (one gun model and one grip
    /// per weapon, each weapon a Launcher).
    void check_robots(const GameObject& root, const std::string& file);
    /// Each robot spawner's template, target, ring and spawn points.
    void check_robot_spawners(const Scene& scene, const std::string& file);
    /// The road lanes: the traffic kit's lane check (no unmarked dead end, no exit that is no lane
    /// point, no zero-length segment), and every piece of the network without a marked dead end
    /// lets a car get from any of its lane points to any other.
    void check_lanes(const Scene& scene, const std::string& file);
    /// The people of the streets and the pointer-fired weapons: a pedestrian's walk controller has
    /// the locomotion states and floats, its ragdoll double can fall (StairDismount), and a turret
    /// has its rocket and a set launch point at every entry (fewer than a full volley of 16 warns).
    void check_people(const GameObject& root, const std::string& file);
    /// What a knockdown needs: a get-up script, a torso body of its own rig, and the get-up
    /// booleans on its controller.
    void check_knockdowns(const GameObject& root, const std::string& file);
    /// What a street fighter needs: an agent, a reach volume, its hit point and hand, the
    /// controller's states and parameters; in a scene also the hero, its body, double and camera.
    void check_fighters(const GameObject& root, const std::string& file, bool in_scene);
    /// The change of form: every reference the change follows is set, the transforming model's
    /// controller has the int "transform", each form has its object, controls and camera target.
    void check_forms(const Scene& scene, const std::string& file);
    /// The dragon: its panel binds the stick and the buttons its input reads, and its animation
    /// controller has the parameters and states its motor writes and tests.
    void check_dragons(const GameObject& root, const std::string& file);
    /// Each component against its type's line in component_rules() (app/ComponentRule.h).
    void check_component_rules(const GameObject& root, const std::string& file);
    /// The single instances each component's rule says its scene must hold (scene_needs).
    void check_scene_needs(const Scene& scene, const std::string& file);
    /// The tagged objects a level's code looks for: one hero tagged "Player" and a camera tagged
    /// "MainCamera"; tags on objects that cannot serve their readers.
    void check_level_tags(const Scene& scene, const std::string& file);
    /// An explosive prop: something to set it off (a collider), a death effect that blasts (a
    /// MyExplosion with a radius above 0) and is worth the prop's points (a WantedCaller on a
    /// shockwave whose own collider its blast searches).
    void check_explosives(const GameObject& root, const std::string& file);
    /// The playing field's box: a box the right way round, looked at now and then, and holding
    /// at load everything it judges (what has hit points, loose bodies), which it would destroy
    /// or switch off at its first look.
    void check_world_bounds(const Scene& scene, const std::string& file);
    /// The bones of a ragdoll-capable character (under a RagdollGetUp) are posed by its clips as
    /// kinematic bodies: they must be on a layer the hero's capsule ("Player") does not collide
    /// with (layers.json "ignore"), or an animated limb shoves the hero without limit.
    void check_limbs(const GameObject& root, const std::string& file);
    void problem(const std::string& file, const GameObject* object, const std::string& field,
                 const std::string& message);
    void warning(const std::string& file, const GameObject* object, const std::string& message);

    std::filesystem::path assets_;
    /// The key map of the shipped settings ("keys"), for the input names the game reads.
    nlohmann::json keys_;
    LoadReport report_;
    std::vector<std::string> warnings_;
    int scenes_ = 0;
    int templates_ = 0;
};
