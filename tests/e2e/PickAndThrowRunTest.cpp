// End to end: the game executable plays the car-throw lot from a script. The hero walks to a
// parked traffic car, picks it up and throws it through the on-screen buttons, and the car lands
// far away while the hero stays where it threw from.
#include "tests/support/RunGame.h"
#include "tests/support/SceneDump.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(PickAndThrowRun, TheHeroPicksUpAParkedCarAndThrowsItMoreThanTwentyMetres) {
    TempDir scratch;
    const fs::path dump = scratch.path() / "end.json";
    const fs::path script = scratch.path() / "pick_and_throw_car.txt";
    std::string text = read_bytes(fs::path(MH_SOURCE_DIR) / "tests/e2e/scripts/pick_and_throw_car.txt");
    text.replace(text.find("@DUMP@"), 6, dump.string());
    std::ofstream(script) << text;

    const GameRun run = run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                                  (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "carthrow",
                                  "--frames", "1200", "--script", script.string()});
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;

    const nlohmann::json end = nlohmann::json::parse(read_bytes(dump));
    const nlohmann::json* hero = object_at(end, "Hero");
    const nlohmann::json* car = object_at(end, "ParkedCar");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(car, nullptr) << "the thrown car is a root object again";
    const auto at = [](const nlohmann::json& o, int i) { return o["position"][i].get<float>(); };
    EXPECT_LT(std::abs(at(*hero, 1)), 0.5f)
        << "the hero stands on the lot; holding the car did not launch it";
    EXPECT_LT(at(*hero, 2), 13.0f) << "the hero stopped at the car";
    const float dx = at(*car, 0) - at(*hero, 0), dz = at(*car, 2) - at(*hero, 2);
    EXPECT_GT(std::hypot(dx, dz), 20.0f);
    EXPECT_GT(dz, std::abs(dx)) << "thrown ahead, the way the hero faces";
    EXPECT_LT(std::abs(at(*car, 1)), 3.0f) << "and it has come down on the ground";
}
