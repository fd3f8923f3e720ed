// End to end: the shipped gameplay scene's police arrive by car, a policeman climbs out and fires
// at the hero, and two 50-point hits finish him; he is removed 6 s after his death. Cars and
// policemen come from the dispatcher's pool.
#include "tests/support/RunGame.h"
#include "tests/support/SceneDump.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(PoliceRun, APoliceCarArrivesItsPolicemanFiresAndFallsToTwoHits) {
    TempDir scratch;
    // The script dumps the scene into this run's own folder.
    std::string script = read_bytes(fs::path(MH_SOURCE_DIR) / "tests/e2e/scripts/police_arrive_and_fall.txt");
    for (std::size_t at; (at = script.find("${DUMP_DIR}")) != std::string::npos;)
        script.replace(at, 11, scratch.path().string());
    const fs::path script_file = scratch.path() / "police.txt";
    std::ofstream(script_file) << script;

    const GameRun run = run_game({"--headless", "--data-dir", (scratch.path() / "data").string(), "--assets",
                                  (fs::path(MH_SOURCE_DIR) / "assets").string(), "--scene", "Gameplay 1",
                                  "--level", "0", "--frames", "4000", "--script", script_file.string()});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("MissingReference"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("warning"), std::string::npos) << run.output;

    // The cars that came (12 s and 24 s in) and the man let out are from the dispatcher's pool,
    // made at level start: no clone was made in play, and the dead man waits in the pool.
    const nlohmann::json end = nlohmann::json::parse(read_bytes(scratch.path() / "end.json"));
    const nlohmann::json* dispatch = object_at(end, "PoliceDispatch");
    ASSERT_NE(dispatch, nullptr);
    int pooled = 0;
    for (const nlohmann::json& c : (*dispatch)["components"])
        if (c["type"] == "PoliceAISpawner") pooled = c["fields"]["PoolSize"].get<int>();
    ASSERT_GE(pooled, 2);
    int cars = 0, men = 0;
    for (const nlohmann::json& o : end["objects"]) {
        cars += o["path"] == "PoliceAICar(Clone)";
        men += o["path"] == "PoliceMan(Clone)";
    }
    EXPECT_EQ(cars, pooled);
    EXPECT_EQ(men, pooled);
}
