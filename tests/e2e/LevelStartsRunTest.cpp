// End to end: the game executable starts every level index 0-6 of "Gameplay 1" headless and
// plays a few seconds. Each level starts at its own place in the city with its own opposition,
// and the hero, the tanks and the helicopters stand (or fly) where the city's markers say,
// neither floating nor falling through the streets.
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json read_json(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

/// The City template's marker positions by path below its root ("Starts/Hero0"); the instance in
/// "Gameplay 1" sits at the origin, so these are world positions.
std::map<std::string, json> city_markers() {
    const json city = read_json(fs::path(MH_SOURCE_DIR) / "assets/templates/City.json")["objects"][0];
    const auto position = [](const json& o) {
        return o.value("transform", json::object()).value("position", json::array({0, 0, 0}));
    };
    std::map<std::string, json> out;
    for (const json& group : city["children"]) {
        const std::string name = group["name"];
        if (name != "Starts" && name != "SpawnPoints" && name != "HeliPatrol") continue;
        for (const json& m : group["children"]) {
            out[name + "/" + m["name"].get<std::string>()] = position(m);
            for (const json& p : m.value("children", json::array()))
                out[name + "/" + m["name"].get<std::string>() + "/" + p["name"].get<std::string>()] =
                    position(p);
        }
    }
    return out;
}

std::string position_words(const json& p, float dy = 0.0f) {
    std::ostringstream s;
    s << p[0].get<float>() << ' ' << p[1].get<float>() + dy << ' ' << p[2].get<float>();
    return s.str();
}

float horizontal_distance(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

/// The heading (degrees about y) of a marker of the City template.
float city_heading(const std::string& path) {
    const json city = read_json(fs::path(MH_SOURCE_DIR) / "assets/templates/City.json")["objects"][0];
    const json* at = &city;
    std::stringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        for (const json& child : (*at)["children"]) {
            if (child["name"] == name) at = &child;
        }
    }
    return at->value("transform", json::object()).value("rotation", json::array({0, 0, 0}))[1].get<float>();
}

/// The same heading, -180 to 180 degrees.
float wrapped(float degrees) {
    return std::remainder(degrees, 360.0f);
}

} // namespace

TEST(LevelStartsRun, EachLevelStartsInItsOwnPlaceWithItsOppositionOnTheGround) {
    const std::map<std::string, json> markers = city_markers();
    struct Level {
        int index;
        int tanks;       // tanks switched on by the level's wave
        int helicopters; // helicopters switched on
        int hp;          // the hero's hit points
    };
    const Level levels[] = {{0, 0, 2, 600},  {1, 1, 2, 700}, {2, 2, 2, 900}, {3, 2, 2, 1000},
                            {4, 2, 3, 1200}, {5, 2, 3, 900}, {6, 2, 3, 700}};
    for (const Level& level : levels) {
        SCOPED_TRACE("level index " + std::to_string(level.index));
        const std::string n = std::to_string(level.index);
        const json& hero_start = markers.at("Starts/Hero" + n);
        const float hero_heading = city_heading("Starts/Hero" + n);
        TempDir scratch;
        const fs::path dump = scratch / "start.json";
        // As the level wakes the tanks stand at their markers (no helicopter's ground agent
        // starts on top of one and shoves it aside); after three seconds of play the idle hero
        // still stands on its own.
        std::ostringstream script;
        script << "at frame 3 expect-position Tank " << position_words(markers.at("Starts/TankA" + n))
               << " 0.3\n"
               << "+0.0 expect-position Tank1 " << position_words(markers.at("Starts/TankB" + n)) << " 0.3\n"
               << "at 0.6 tap PlayButton\n"
               << "+0.1 expect-field Hero DamageManager.hp " << level.hp << "\n"
               << "+3.0 expect-position Hero " << position_words(hero_start) << " 0.3\n"
               << "+0.0 dump " << dump.string() << "\n"
               << "+0.1 quit\n";
        const fs::path script_file = scratch / "level.txt";
        std::ofstream(script_file) << script.str();
        const GameRun run = run_game({"--headless", "--data-dir", (scratch / "data").string(), "--assets",
                                      (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "Gameplay 1",
                                      "--level", n, "--frames", "1200", "--script", script_file.string()});
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;

        std::map<std::string, json> objects;
        const json state = read_json(dump);
        for (const json& o : state["objects"]) objects[o["path"]] = o;
        // The camera opens behind the hero, looking the way it faces down its street.
        EXPECT_NEAR(wrapped(objects.at("FreeLookCameraRig")["rotation"][1].get<float>() - hero_heading), 0.0f,
                    1.0f);
        int tanks = 0, helicopters = 0;
        for (const char* name : {"Tank", "Tank1"}) {
            const json& tank = objects.at(name);
            if (!tank["active"].get<bool>()) continue;
            ++tanks;
            const float y = tank["position"][1];
            EXPECT_NEAR(y, 0.1f, 0.3f) << name << " drives on the street, neither floating nor sunk";
            EXPECT_LT(horizontal_distance(tank["position"], hero_start), 100.0f) << name << " fights here";
        }
        for (const char* name : {"Helicopter", "Helicopter1", "Helicopter2"}) {
            const json& heli = objects.at(name);
            if (!heli["active"].get<bool>()) continue;
            ++helicopters;
            EXPECT_NEAR(heli["position"][1].get<float>(), 4.5f, 0.5f) << name << " flies at its height";
            EXPECT_LT(horizontal_distance(heli["position"], hero_start), 80.0f)
                << name << " came from this level's patrol square";
        }
        EXPECT_EQ(tanks, level.tanks);
        EXPECT_EQ(helicopters, level.helicopters);
        // Enemies that come back return on the streets round this level's start.
        const json& spawner = objects.at("GamePlay")["components"][0]["fields"];
        ASSERT_FALSE(spawner["SpawnPoints"].empty());
        EXPECT_EQ(spawner["SpawnPoints"][0]["ref"], "City/SpawnPoints/Ring" + n + "/P0");
        EXPECT_EQ(spawner["transformpoint"]["ref"], "City/SpawnPoints/Ring" + n + "/P0");
    }
}
