// End to end: "Gameplay 1" started at two level starts, headless. A few seconds in, the streets
// round the hero are full of traffic that drives along its lanes: at least 15 driving cars within
// 80 m of the hero, most of them a good way on three seconds later, every one on a carriageway
// (none pushed into a block) and on the road surface.
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json read_json(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

struct Car {
    std::string path;
    float x, y, z;
};

/// The active scene roots that carry a traffic driver and are cars (pedestrians walk under
/// drivers too).
std::vector<Car> traffic(const json& state) {
    std::vector<Car> out;
    for (const json& o : state["objects"]) {
        const std::string path = o["path"];
        if (path.find('/') != std::string::npos || !o["active"].get<bool>()) continue;
        if (o.value("tag", std::string()) != "TrafficCar") continue;
        bool driver = false;
        for (const json& c : o["components"]) driver = driver || c["type"] == "TrafficDriver";
        if (driver) out.push_back({path, o["position"][0], o["position"][1], o["position"][2]});
    }
    return out;
}

/// On a carriageway of the city's street grid (the highway at z = -84 is twice as wide).
bool on_a_street(const Car& c) {
    for (float s : {-140.0f, -84.0f, -28.0f, 28.0f, 84.0f, 140.0f}) {
        if (std::abs(c.x - s) <= 7.0f || std::abs(c.z - s) <= (s == -84.0f ? 13.0f : 7.0f)) return true;
    }
    return false;
}

} // namespace

TEST(CityTrafficRun, TheStreetsRoundTheHeroAreFullOfMovingTrafficAtTwoLevelStarts) {
    for (int level : {0, 4}) { // the downtown plaza, the highway
        SCOPED_TRACE("level index " + std::to_string(level));
        TempDir scratch;
        const fs::path first = scratch / "first.json", later = scratch / "later.json";
        const fs::path script_file = scratch / "traffic.txt";
        std::ofstream(script_file) << "at 0.6 tap PlayButton\n+5.0 dump " << first.string() << "\n+3.0 dump "
                                   << later.string() << "\n+0.1 quit\n";
        const GameRun run =
            run_game({"--headless", "--data-dir", (scratch / "data").string(), "--assets",
                      (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "Gameplay 1", "--level",
                      std::to_string(level), "--frames", "1200", "--script", script_file.string()});
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;

        const json state = read_json(first);
        json hero;
        for (const json& o : state["objects"]) {
            if (o["path"] == "Hero") hero = o["position"];
        }
        ASSERT_FALSE(hero.is_null());
        const std::vector<Car> before = traffic(state), after = traffic(read_json(later));
        int near = 0, moved = 0;
        for (const Car& c : before) {
            if (std::hypot(c.x - hero[0].get<float>(), c.z - hero[2].get<float>()) > 80.0f) continue;
            ++near;
            // The same car three seconds on: the nearest clone of its template.
            float best = 1e9f;
            for (const Car& d : after) {
                if (d.path == c.path) best = std::min(best, std::hypot(d.x - c.x, d.z - c.z));
            }
            if (best > 2.0f && best < 60.0f) ++moved;
        }
        EXPECT_GE(near, 15) << "driving cars within 80 m of the hero";
        EXPECT_GE(moved * 3, near * 2) << "most of them drive on (a few wait at a junction)";
        for (const std::vector<Car>* cars : {&before, &after}) {
            for (const Car& c : *cars) {
                EXPECT_TRUE(on_a_street(c))
                    << c.path << " at " << c.x << ", " << c.z << " is off the streets";
                EXPECT_GT(c.y, -0.3f) << c.path << " sank through the road";
                EXPECT_LT(c.y, 7.5f) << c.path << " is above the overpass";
            }
        }
    }
}
