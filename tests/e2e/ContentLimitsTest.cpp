// Numbers and lists a level designer can set beyond what the game can hold: a pool of a billion
// police cars, a traffic spawner fed the hero, a blast as wide as the world. Each copy of the
// shipped content carries one such edit; the game refuses it as it loads, with the same located
// message `--check` gives, instead of running out of memory, hanging or playing nonsense. The
// absurd values that are still playable (a shell that heals) load and run.
#include "tests/support/RunGame.h"
#include "tests/support/ShippedContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The first component of `type` anywhere below `object` (depth first), or null.
json* find_component(json& object, const std::string& type) {
    if (object.contains("components"))
        for (json& c : object["components"])
            if (c.value("type", "") == type) return &c;
    if (object.contains("children"))
        for (json& child : object["children"])
            if (json* found = find_component(child, type)) return found;
    return nullptr;
}

json& first_component(json& file, const std::string& type) {
    for (json& o : file["objects"])
        if (json* found = find_component(o, type)) return *found;
    throw std::runtime_error("no component " + type);
}

// Edits the copied template `name` in place.
void edit_template(const fs::path& content, const std::string& name, const std::function<void(json&)>& edit) {
    const fs::path file = content / "templates" / (name + ".json");
    json doc;
    {
        std::ifstream in(file);
        in >> doc;
    }
    edit(doc);
    std::ofstream(file) << doc.dump(1);
}

struct LimitCase {
    const char* name;
    std::function<void(json& scene)> scene_edit;
    const char* template_name; // a template edited instead, or null
    std::function<void(json& doc)> template_edit;
    std::string expected; // after "<file>: "; empty: the content loads and plays
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

// A scene edit that sets one field of the first component of `type`.
std::function<void(json&)> set(const std::string& type, const std::string& field, json value) {
    return [=](json& doc) { first_component(doc, type)[field] = value; };
}

const LimitCase k_cases[] = {
    // Counts and pools that would eat the phone's memory.
    {"police_pool_1e9",
     set("PoliceAISpawner", "PoolSize", 1e9),
     nullptr,
     {},
     "PoliceDispatch: PoliceAISpawner.PoolSize: expected from 0 to 32, got"},
    {"robot_pool_1e9",
     set("TransformableAISpawner", "PoolSize", 1e9),
     nullptr,
     {},
     "RobotSpawner: TransformableAISpawner.PoolSize: expected from 0 to 16, got"},
    {"traffic_spares_1e9",
     set("TrafficSpawner", "spares", 1e9),
     nullptr,
     {},
     "Traffic: TrafficSpawner.spares: expected from 0 to 64, got"},
    {"traffic_density_1e9",
     set("TrafficSpawner", "density", 1e9),
     nullptr,
     {},
     "Traffic: TrafficSpawner.density: expected from 0 to 200, got"},
    {"transformation_list_10000",
     [](json& s) {
         json& list = first_component(s, "Transformation")["TransformedList"];
         const json form = list[0];
         list = json::array();
         for (int i = 0; i < 10000; ++i) list.push_back(form);
     },
     nullptr,
     {},
     "HeroForms: Transformation.TransformedList: has 10000 entries, more than 16"},
    // Templates of the wrong kind.
    {"traffic_of_heroes",
     set("TrafficSpawner", "templates", json::array({{{"template", "Hero"}}})),
     nullptr,
     {},
     "Traffic: TrafficSpawner.templates: template \"Hero\" has no TrafficDriver on its root"},
    {"traffic_of_nothing",
     set("TrafficSpawner", "templates", json::array()),
     nullptr,
     {},
     "Traffic: TrafficSpawner.templates: is empty"},
    {"police_of_heroes",
     set("PoliceAISpawner", "RobotAITemplates", json::array({{{"template", "Hero"}}})),
     nullptr,
     {},
     "PoliceDispatch: PoliceAISpawner.RobotAITemplates: template \"Hero\" has no PoliceCar on its root"},
    {"robots_of_traffic",
     set("TransformableAISpawner", "RobotAITemplate", {{"template", "TrafficCarRed"}}),
     nullptr,
     {},
     "RobotSpawner: TransformableAISpawner.RobotAITemplate: template \"TrafficCarRed\" has no RobotAI"},
    {"launcher_fires_heroes",
     set("Launcher", "Projectile", {{"template", "Hero"}}),
     nullptr,
     {},
     "Launcher.Projectile: template \"Hero\" has no Projectile on its root"},
    // Spawners that could never spawn.
    {"police_ring_inside_out",
     set("PoliceAISpawner", "MinDist", 500.0),
     nullptr,
     {},
     "PoliceDispatch: PoliceAISpawner.MaxDist: must be greater than MinDist (110.000000 <= 500.000000)"},
    {"tanks_without_points",
     set("TankSpawner", "SpawnPoints", json::array()),
     nullptr,
     {},
     "GamePlay: TankSpawner.SpawnPoints: is empty"},
    {"turret_without_launch_points",
     set("TurretController", "rocketSpawn", json::array()),
     nullptr,
     {},
     "Turret: TurretController.rocketSpawn: is empty"},
    // Numbers that end in a physics call, a timer or a division.
    {"traffic_radius_1e30",
     set("TrafficSpawner", "radius", 1e30),
     nullptr,
     {},
     "Traffic: TrafficSpawner.radius: expected from 1 to 1000, got"},
    {"fire_rate_0",
     set("Launcher", "FireRate", 0),
     nullptr,
     {},
     "Launcher.FireRate: expected above 0 and up to 3600"},
    {"fire_rate_minus_1",
     set("Launcher", "FireRate", -1),
     nullptr,
     {},
     "Launcher.FireRate: expected above 0 and up to 3600"},
    {"star_bar_full_at_0",
     set("WantedStarsManager", "StarProgressBarFullValue", 0),
     nullptr,
     {},
     "GameController: WantedStarsManager.StarProgressBarFullValue: expected above 0"},
    {"no_stars",
     set("WantedStarsManager", "Stars", json::array()),
     nullptr,
     {},
     "GameController: WantedStarsManager.Stars: is empty"},
    {"hp_0", set("DamageManager", "HP", 0), nullptr, {}, "DamageManager.HP: expected from 1 to 1e+09, got 0"},
    {"dragon_speed_1e30",
     set("DragonController", "MaxSpeed", 1e30),
     nullptr,
     {},
     "Dragon: DragonController.MaxSpeed: expected from 0 to 1000"},
    {"dragon_gravity_1e30",
     set("DragonController", "m_GravityMultiplier", 1e30),
     nullptr,
     {},
     "Dragon: DragonController.m_GravityMultiplier: expected from 0 to 100"},
    {"waypoint_speed_minus_1e30",
     set("TrafficWaypoint", "speed", -1e30),
     nullptr,
     {},
     "TrafficWaypoint.speed: expected from 0 to 100"},
    {"blast_radius_1e30", nullptr, "TankDeath", set("MyExplosion", "Radius", 1e30),
     "TankDeath/Blast/Shockwave: MyExplosion.Radius: expected from 0 to 100"},
    {"push_force_1e30", nullptr, "RocketBlast", set("MyExplosion", "pushForce", 1e30),
     "MyExplosion.pushForce: expected from -1e+07 to 1e+07"},
    {"rocket_speed_1e30", nullptr, "TankShell", set("Projectile", "Speed", 1e30),
     "TankShell: Projectile.Speed: expected from 0 to 2000"},
    {"rocket_lifetime_1e30", nullptr, "TankShell", set("Projectile", "LifeTime", 1e30),
     "TankShell: Projectile.LifeTime: expected above 0 and up to 60"},
    {"effect_lives_1e30", nullptr, "JumpEffect", set("HeroEffect", "lifeTime", 1e30),
     "JumpEffect: HeroEffect.lifeTime: expected from -1e+06 to 600"},
    {"crush_speed_0", nullptr, "FuelTank", set("ExplosiveProp", "crushSpeed", 0),
     "FuelTank: ExplosiveProp.crushSpeed: expected above 0"},
    {"joint_limit_1e30", nullptr, "HeroRagdoll", set("CharacterJoint", "swing1_limit", 1e30),
     "CharacterJoint.swing1_limit: expected from 0 to 180"},
    {"hinge_without_axis", nullptr, "HeroRagdoll", set("HingeJoint", "axis", json::array({0, 0, 0})),
     "HingeJoint.axis: expected an axis with a direction"},
    // Absurd, yet playable: loads and runs.
    {"shell_damage_int_min", nullptr, "TankShell", set("Projectile", "Damage", -2147483648LL), ""},
    {"empty_magazine_means_none", set("Launcher", "MagazineSize", 0), nullptr, {}, ""},
};

class ContentLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ContentLimitsTest, TheGameAndTheCheckerRefuseItAtTheSamePlace) {
    const LimitCase& c = GetParam();
    TempDir scratch;
    const fs::path content = shipped_content_with(
        scratch.path(), c.scene_edit ? c.scene_edit : [](json&) {});
    if (c.template_name) edit_template(content, c.template_name, c.template_edit);
    const std::string file = c.template_name
                                 ? (content / "templates" / (std::string(c.template_name) + ".json")).string()
                                 : (content / "scenes" / "Gameplay 1.json").string();

    const GameRun game = run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                                   content.string(), "--scene", "Gameplay 1", "--frames", "30"});
    const GameRun check = run_game({"--check", "--assets", content.string()});
    if (c.expected.empty()) {
        EXPECT_EQ(game.exit_code, 0) << game.output;
        EXPECT_EQ(game.output.find("runtime error"), std::string::npos) << game.output;
        return;
    }
    EXPECT_EQ(game.exit_code, 2) << game.output;
    EXPECT_EQ(check.exit_code, 2) << check.output;
    // The file, then the object path and field: the object path may start anywhere in the file.
    const auto located = [&](const std::string& output) {
        const std::size_t at = output.find(file + ": ");
        return at != std::string::npos && output.find(c.expected, at) != std::string::npos;
    };
    EXPECT_TRUE(located(game.output)) << "expected " << file << ": ... " << c.expected << "\n" << game.output;
    EXPECT_TRUE(located(check.output)) << "expected " << file << ": ... " << c.expected << "\n"
                                       << check.output;
}

INSTANTIATE_TEST_SUITE_P(Table, ContentLimitsTest, ::testing::ValuesIn(k_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
