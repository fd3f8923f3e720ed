// The scene checker (`monsterhero --check`): the shipped content holds, and each break of the
// combat and level scene-data contract (start points, the "GamePlay" object, static batches) is
// reported with its file and object path, with exit code 2.
#include "tests/support/RunGame.h"
#include "tests/support/ShippedContent.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the checker on the source tree's own assets folder, with no edits, so a content change that
// breaks a rule fails here first. The search for "scene check: " shows that the checker printed
// its own report; exit code 0 alone would not tell that from a run that did something else.
TEST(SceneCheck, TheShippedContentHolds) {
    const GameRun run = run_game({"--check", "--assets", (fs::path(MH_SOURCE_DIR) / "assets").string()});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("scene check: "), std::string::npos) << run.output;
}

// Each case makes one edit to the shipped scene, runs the checker on the result, and expects exit
// code 2 and one given message. The message is searched for as a substring, so an edit may set off
// other reports as well without failing its case. A new rule needs a new entry in the table and no
// change to the loop.
TEST(SceneCheck, EachBreakOfTheContractIsReportedWithFileAndObject) {
    struct Case {
        const char* name;
        // Has to be a std::function: several edits capture the helper lambdas below by reference,
        // and a capturing lambda does not convert to a plain function pointer.
        std::function<void(json&)> edit;
        // Matched right behind the file name, so it must start where the message starts, which for
        // most rules is the object's path. It may stop before the message ends.
        std::string expected; // after "<file>: "
    };
    // The explicit json& return type matters in this helper and the next two. Without it the
    // lambda would return a copy, the edits would change that copy, and the scene would reach the
    // checker unbroken.
    const auto spawner = [](json& s) -> json& {
        return component(root_object(s, "GamePlay"), "TankSpawner");
    };
    // Gives the WantedStarsManager entry, through which the cases reach the helicopter list, the
    // player reference and the points totals.
    const auto meter = [](json& s) -> json& {
        return component(root_object(s, "GameController"), "WantedStarsManager");
    };
    const auto setup = [](json& s) -> json& {
        return component(root_object(s, "GameController"), "Game_Manager");
    };
    // The name serves as the id too, so a case can point at the new object with {"ref", name} and
    // find the same word at the front of the report.
    const auto add_point = [](json& s, const char* name, std::array<float, 3> at) {
        s["objects"].push_back(json{{"name", name}, {"id", name}, {"transform", {{"position", at}}}});
    };
    // Where a rule is a strict comparison, the case uses the equal value, the nearest one that
    // must still be refused. In the first case MaxDist becomes equal to MinDist, so a checker that
    // tested only for "less than" would let it through.
    const Case cases[] = {
        {"ring", [&](json& s) { spawner(s)["MaxDist"] = spawner(s)["MinDist"]; },
         "GamePlay: TankSpawner.MaxDist: must be greater than MinDist"},
        {"two GamePlay objects",
         [](json& s) { s["objects"].push_back(json::parse(R"({"name": "Extra", "tag": "GamePlay"})")); },
         "needs exactly one object tagged \"GamePlay\", has 2"},
        {"no spawner", [](json& s) { root_object(s, "GamePlay")["components"] = json::array(); },
         "GamePlay: the object tagged \"GamePlay\" has no TankSpawner"},
        {"two helicopters", [&](json& s) { meter(s)["Helicopter"].erase(2); },
         "GameController: WantedStarsManager.Helicopter: needs at least 3 entries, has 2"},
        {"a tank without launcher",
         [](json& s) {
             // Reaches the barrel by position: the tank's first child, then the last child of
             // that, then the last child again. Adding a part after any of these in the tank's
             // hierarchy moves the path, which the name test on the next line catches.
             json& barrel = root_object(s, "Tank")["children"][0]["children"].back()["children"].back();
             // ASSERT_EQ leaves only this lambda, not the test. If the name is wrong the
             // components stay as they were, and the checker still runs on the scene.
             ASSERT_EQ(barrel["name"], "Barrel");
             barrel["components"] = json::array();
         },
         "Tank: (WantedStarsManager.Tank[0]) has no Launcher among its children"},
        {"a player without hit points",
         [&](json& s) {
             // The reference leads to an object that exists, so the report is about what that
             // object lacks and not about a broken reference. The message puts the object pointed
             // at first and the field that points to it in brackets.
             meter(s)["Player"] = json{{"ref", "wreckcam"}};
         },
         "WreckCam: (WantedStarsManager.Player) has no DamageManager"},
        {"a bar over no hit points", [](json& s) { root_object(s, "Hero")["components"][0]["HP"] = 0; },
         "Hero: DamageManager.HP: expected from 1 to 1e+09, got 0"},
        {"a rhino without its knockdown",
         [](json& s) {
             // The name alone brings the object under the knockdown rule; it has no tag. Both
             // absent components come in one message, so their order is part of the matched text.
             s["objects"].push_back(
                 json::parse(R"({"name": "Rhino", "components": [{"type": "NavMeshAgent"}]})"));
         },
         "Rhino: is named \"Rhino\", so blasts knock it down, but it has no FightingPed, StairDismount"},
        {"a pedestrian ragdoll without its controller",
         [](json& s) { s["objects"].push_back(json::parse(R"({"name": "Ped", "tag": "Pedsrag"})")); },
         "Ped: is tagged \"Pedsrag\", so blasts knock it down, but it has no PedestrianController"},
        {"a blast without a radius",
         [](json& s) {
             // The radius is written out as 0 and comes back in the message as 0.000000, unlike
             // the hit points case above, whose message prints a plain 0. The expected text
             // depends on that number format.
             s["objects"].push_back(
                 json::parse(R"({"name": "Blast", "components": [{"type": "MyExplosion", "Radius": 0}]})"));
         },
         "Blast: MyExplosion.Radius: is 0.000000: a blast needs a radius greater than 0"},
        {"six hero starts", [&](json& s) { setup(s)["player_startposition"].erase(6); },
         "GameController: Game_Manager.player_startposition: needs 7 start points (level indices 0-6), has "
         "6"},
        {"a tank start in the air",
         [&](json& s) {
             add_point(s, "Floating", {28, 6, 10}); // over a street
             // Only the fourth entry is replaced, and the message carries the same zero-based
             // index, [3]. The other start points stay valid, so the report has to single out the
             // right one.
             setup(s)["tank_startposition"][3] = json{{"ref", "Floating"}};
         },
         "Floating: (Game_Manager.tank_startposition[3]) has no walkable ground just under it"},
        {"a hero start inside a wall",
         [&](json& s) {
             // With the box centred on its object, a size of 4 by 6 by 4 at (6, 3, -8) covers x
             // from 4 to 8, y from 0 to 6 and z from -10 to -6. The start point added next, at (6,
             // 0.05, -8), lies within it just above the bottom. Moving either one means checking
             // these ranges again.
             s["objects"].push_back(json::parse(
                 R"({"name": "Wall", "transform": {"position": [6, 3, -8]},
                     "components": [{"type": "BoxCollider", "size": [4, 6, 4]}]})"));
             add_point(s, "InWall", {6, 0.05f, -8});
             setup(s)["player_startposition"][0] = json{{"ref", "InWall"}};
         },
         "InWall: (Game_Manager.player_startposition[0]) is inside \"Wall\", not on open ground"},
        {"a GamePlay object in a scene that runs no level",
         [](json& s) {
             // Two things share one name here. This takes the component of type GamePlay off the
             // GameController, which is what makes the scene run a level, and leaves the object
             // tagged "GamePlay" in place. The report is about that object, now left without a
             // level.
             json& list = root_object(s, "GameController")["components"];
             for (std::size_t i = 0; i < list.size(); ++i) {
                 if (list[i]["type"] == "GamePlay") list.erase(i);
             }
         },
         "GamePlay: is tagged \"GamePlay\" in a scene that runs no level (no GamePlay)"},
        {"a tank under the city's static batch",
         [](json& s) {
             // The batch goes on the tank itself, not on a parent. The message therefore names the
             // tank twice, as the moving body and as the batch's object: "below" includes the
             // object that carries the batch.
             root_object(s, "Tank")["components"].push_back(json{{"type", "StaticBatch"}});
         },
         "Tank: Rigidbody: is a moving body below the static batch on \"Tank\": keep it outside the batch"},
        {"a batch without cells",
         [](json& s) {
             root_object(s, "City")["components"].push_back(json{{"type", "StaticBatch"}, {"cell_size", 0}});
         },
         "City: StaticBatch.cell_size: must be greater than 0"},
        {"the hand collider swapped for the kick volume",
         [](json& s) {
             // The reference starts with the object's id, hero, and goes on through child names,
             // while the report spells the path with names only, starting at Hero. This case and
             // the next make the same edit because a case holds one expected message: this one is
             // about the object now pointed at.
             root_object(s, "Hero")["components"].push_back(
                 json{{"type", "MyThirdPersonCharacter"},
                      {"HandCollider",
                       {{"ref", "hero/Model/Hips/RightUpperLeg/RightLowerLeg/RightFoot/KickVolume"}}}});
         },
         "Hero/Model/Hips/RightUpperLeg/RightLowerLeg/RightFoot/KickVolume: "
         "(MyThirdPersonCharacter.HandCollider) has no "
         "HandPickUp"},
        {"the hand collider swapped: the hand is no longer the motor's",
         [](json& s) {
             // The other half of the same swap: the report is now about the hand, whose HandPickUp
             // stays behind while HandCollider points elsewhere. The checker has to look from the
             // hand to the motor as well as from the motor to the hand.
             root_object(s, "Hero")["components"].push_back(
                 json{{"type", "MyThirdPersonCharacter"},
                      {"HandCollider",
                       {{"ref", "hero/Model/Hips/RightUpperLeg/RightLowerLeg/RightFoot/KickVolume"}}}});
         },
         "Hero/Model/Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand/HandGrab: has a HandPickUp whose "
         "box "
         "collider is not the motor's HandCollider"},
        {"a kick volume outside the hero",
         [](json& s) {
             // The new object has no parent, so it is the root of its own hierarchy, and that root
             // is no hero motor. "KickImact" is the type's spelling in the data and must be kept.
             s["objects"].push_back(json::parse(
                 R"({"name": "StrayKick", "components": [{"type": "BoxCollider"}, {"type": "KickImact"}]})"));
         },
         "StrayKick: has a KickImact but the root of its hierarchy is no hero motor"},
        {"a car off the panel's car layers",
         [](json& s) {
             // The layer list holds only "Default", so a car on another layer is not covered by
             // it.
             root_object(s, "Hero")["components"].push_back(json{
                 {"type", "UIControlsHandler"}, {"enabled", true}, {"CarLayer", json::array({"Default"})}});
             // The added car sets no layer of its own, so the 11 in the expected message comes
             // from the PoliceCar template. Changing the template's layer changes this text.
             s["objects"].push_back(json::parse(R"({"name": "Parked", "template": "PoliceCar"})"));
         },
         "Hero: UIControlsHandler.CarLayer: does not hold layer 11 of the car Parked"},
        {"a police car that halts before it is near enough to let its policeman out",
         [](json& s) {
             // Stopping distance and TargetDistance are both 18, and the rule asks for strictly
             // more, so equality must be refused. The other references lead back to the cruiser
             // itself, which keeps those fields filled in without further objects.
             s["objects"].push_back(json::parse(R"({"name": "Cruiser", "id": "cruiser", "tag": "PoliceCar",
                 "components": [{"type": "NavMeshAgent", "stopping_distance": 18},
                                {"type": "Animator", "controller": {"asset": "anim/police_car.json"}},
                                {"type": "PoliceCar", "navAgent": {"ref": "cruiser"}, "CarAnim": {"ref": "cruiser"},
                                 "TargetDistance": 18, "PoliceMan": {"template": "PoliceMan"},
                                 "SpawnPoint": {"ref": "cruiser"}}]})"));
         },
         "Cruiser: PoliceCar.TargetDistance: must exceed the navigation agent's stopping distance"},
        {"a police dispatcher without spawn points",
         [](json& s) { root_object(s, "PoliceDispatch")["components"][0]["SpawnPoints"] = json::array(); },
         "PoliceDispatch: PoliceAISpawner.SpawnPoints: is empty"},
        {"a lane that ends unmarked",
         [](json& s) {
             // LaneA leads to LaneB, 20 units further along z, and LaneB has neither a next point
             // nor a dead_end mark. LaneA is fine by itself; the report has to name the point
             // where the lane stops.
             s["objects"].push_back(
                 json::parse(R"({"name": "LaneA", "id": "lanea", "transform": {"position": [0, 0, 0]},
                 "components": [{"type": "TrafficWaypoint", "next": [{"ref": "laneb"}]}]})"));
             s["objects"].push_back(
                 json::parse(R"({"name": "LaneB", "id": "laneb", "transform": {"position": [0, 0, 20]},
                 "components": [{"type": "TrafficWaypoint"}]})"));
         },
         "next: lane point 'LaneB': the lane ends here but is not marked dead_end"},
        {"a one-way street from one loop into another",
         [](json& s) {
             // Two loops of three points; the first one's start also leads into the second, which
             // has no way back.
             for (const char* loop : {"A", "B"}) {
                 // The remainder closes each loop: 0 leads to 1, 1 to 2, and 2 to (2 + 1) % 3 = 0.
                 // Every point thus has a successor, so the rule on unmarked lane ends has nothing
                 // to report in these loops, and only the lack of a way back is left to find.
                 for (int i = 0; i < 3; ++i) {
                     const std::string id = std::string("drain") + loop + std::to_string(i);
                     // The nested braces make an array with one object, {"ref": ...}. The explicit
                     // json::array keeps the outer level a list, to which the next line can append
                     // a second successor.
                     json next =
                         json::array({{{"ref", std::string("drain") + loop + std::to_string((i + 1) % 3)}}});
                     // The single link between the loops. From drainA0 a car can get to drainB0,
                     // but from there only to B1, B2 and B0 again, so the expected message names
                     // drainB0 as the start and drainA0 as the point out of reach.
                     if (id == "drainA0") next.push_back({{"ref", "drainB0"}});
                     s["objects"].push_back(
                         json{{"name", id},
                              {"id", id},
                              {"transform", {{"position", {loop[0] == 'A' ? 0.0f : 50.0f, 0.0f, 20.0f * i}}}},
                              {"components", json::array({{{"type", "TrafficWaypoint"}, {"next", next}}})}});
                 }
             }
         },
         "drainB0: next: no lane leads from this lane point back to 'drainA0'"},
        {"a level without a points total",
         [&](json& s) { meter(s)["totaldestructpointsByLevel"] = json::array({300}); },
         "GameController: WantedStarsManager.totaldestructpointsByLevel[1]: needs a positive points total"},
        // The per-type rules: components an object needs, animator names, fields that must name
        // something and what they name; tags the level's code looks objects up by.
        {"a helicopter without its map marker",
         [](json& s) {
             // Only Helicopter1 is edited, and the message must name that one and not the other
             // helicopters, which keep their markers.
             json& list = root_object(s, "Helicopter1")["components"];
             for (std::size_t i = 0; i < list.size(); ++i) {
                 if (list[i]["type"] == "MinimapMarker") list.erase(i);
             }
         },
         "Helicopter1: HeliController: needs a MinimapMarker on the same object, which has none"},
        {"a helicopter body that cannot fall",
         [](json& s) {
             // The body is taken by position and its name is then tested, as for the tank's
             // barrel.
             json& body = root_object(s, "Helicopter2")["children"][1];
             ASSERT_EQ(body["name"], "Body");
             // Judging by the expected message, the second component is the BoxCollider. Only the
             // object's name is tested above, so a change in the order of the body's components
             // would make this case remove something else.
             body["components"].erase(1);
         },
         "Helicopter2/Body: (HeliController.body) needs a BoxCollider, which it has not"},
        {"a helicopter without a body",
         [](json& s) { component(root_object(s, "Helicopter"), "HeliController")["body"] = nullptr; },
         "Helicopter: HeliController.body: is not set"},
        {"the hero playing the helicopter's controller",
         [](json& s) {
             // This controller is made for another model, so it lacks a parameter that the hero's
             // code sets. The report names the controller's asset, the parameter with its type,
             // and the component that sets it.
             root_object(s, "Hero")["components"].push_back(
                 json{{"type", "Animator"}, {"controller", {{"asset", "anim/helicopter.json"}}}});
         },
         "Hero: Animator.controller: the controller \"anim/helicopter.json\" has no int parameter "
         "\"CharacterMode\", which MyThirdPersonCharacter sets"},
        {"a level without its mission label",
         [](json& s) {
             // Assigning nullptr stores a JSON null under the key. The checker reports this as "is
             // not set", the same wording the turret case in the next test expects for a field
             // that is left out altogether.
             component(root_object(s, "GameController"), "GamePlay")["MissionStatement"] = nullptr;
         },
         "GameController: GamePlay.MissionStatement: is not set"},
        {"the car check off at the start",
         [](json& s) {
             root_object(s, "Hero")["components"].push_back(
                 json{{"type", "UIControlsHandler"}, {"EnableCarCheck", false}});
         },
         "Hero: UIControlsHandler.EnableCarCheck: must be true"},
        {"a level without the ad service",
         [](json& s) {
             // The reference is needed: erasing from a copy would leave the scene as it was. The
             // report comes from GameDialogs, the component that uses the service, since the
             // missing object cannot be named itself.
             auto& objects = s["objects"];
             for (std::size_t i = 0; i < objects.size(); ++i) {
                 if (objects[i]["name"] == "Ads") objects.erase(i);
             }
         },
         "GameController: GameDialogs: needs exactly one AdScript in the scene (its code reaches the single "
         "instance), which has 0"},
        {"a second hero tag",
         [](json& s) { s["objects"].push_back(json::parse(R"({"name": "Decoy", "tag": "Player"})")); },
         "Decoy: is a second object tagged \"Player\""},
        {"a main camera tag on no camera",
         [](json& s) { s["objects"].push_back(json::parse(R"({"name": "Cam2", "tag": "MainCamera"})")); },
         "Cam2: is tagged \"MainCamera\" but has no Camera"},
        {"a car tag on a prop that cannot be thrown",
         [](json& s) { s["objects"].push_back(json::parse(R"({"name": "Crate", "tag": "TrafficCar"})")); },
         "Crate: is tagged \"TrafficCar\" (a car to grab and kick) but has no Rigidbody"},
        {"a kiosk added to the streets after the navmesh was built ahead",
         [](json& s) {
             // The box is 1 high with its centre at y 0.5, so it stands on the ground at y 0 and
             // alters the geometry the navmesh was built from. The report lands on City, which
             // carries the NavMeshSurface, and not on the kiosk. Changing the walkable geometry of
             // the shipped scene calls for a new navmesh for the same reason.
             s["objects"].push_back(json::parse(R"({"name": "Kiosk", "transform": {"position": [3, 0.5, 3]},
                 "components": [{"type": "BoxCollider", "size": [2, 1, 2]}]})"));
         },
         "City: NavMeshSurface: has no navmesh built ahead for its walkable geometry as it is now"},
        {"a world box turned inside out",
         [](json& s) { component(root_object(s, "WorldBounds"), "WorldBounds")["Max"][0] = -500.0f; },
         "WorldBounds: WorldBounds.Min: must lie below Max on every axis"},
        {"a world box the hero does not start in",
         [](json& s) {
             // The new box is well formed, with Min below Max on all three axes, so the rule of
             // the case before does not apply. It merely lies far off, from 500 to 600 in x and z,
             // which leaves the hero's start outside.
             json& bounds = component(root_object(s, "WorldBounds"), "WorldBounds");
             bounds["Min"] = json::array({500.0f, -10.0f, 500.0f});
             bounds["Max"] = json::array({600.0f, 100.0f, 600.0f});
         },
         "Hero: starts outside the WorldBounds box, which would take it out of play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case works in its own folder and no edit carries
        // over into the next case. It has to stay in scope until the run is over.
        TempDir scratch;
        const fs::path content = shipped_content_with(scratch.path(), c.edit);
        const GameRun run = run_game({"--check", "--assets", content.string()});
        EXPECT_EQ(run.exit_code, 2) << run.output;
        // Built from the same content path that is passed to --assets, because the checker prints
        // the scene's path under that folder. A path written in another form would not match, even
        // if it led to the same file.
        const std::string file = (content / "scenes" / "Gameplay 1.json").string();
        EXPECT_NE(run.output.find(file + ": " + c.expected), std::string::npos) << run.output;
    }
}

// These cases add a whole object instead of changing one. They also cover the two degrees of
// severity: a problem gives exit code 2, a warning is printed but leaves the exit code at 0.
TEST(SceneCheck, ThePedestrianAndTurretRulesReportTheirBreaks) {
    struct Case {
        const char* name;
        const char* object; // added to "Gameplay 1"
        // For a case with false here, the added object must be sound in all other respects, since
        // a single problem would raise the exit code to 2. That is why the turret with three
        // launch points also names its rocket and has three references that lead to real children.
        bool fails;         // a problem (exit 2) rather than a warning (exit 0)
        std::string expected;
    };
    const Case cases[] = {
        {"a pedestrian walking on a controller without the locomotion states",
         R"({"name": "Walker", "components": [
              {"type": "Animator", "controller": {"asset": "anim/helicopter.json"}},
              {"type": "PedestrianController", "PedsRagdoll": {"template": "PedsRagdollRed"}}]})",
         true, "Walker: Animator.controller: has no state \"Locomotion.PlantNTurnLeft\" on its base layer"},
        {"a pedestrian without its ragdoll double",
         R"({"name": "Walker", "components": [
              {"type": "Animator", "controller": {"asset": "anim/pedestrian.json"}},
              {"type": "PedestrianController"}]})",
         true, "Walker: PedestrianController.PedsRagdoll: is not set"},
        {"a pedestrian whose double cannot fall",
         R"({"name": "Walker", "components": [
              {"type": "Animator", "controller": {"asset": "anim/pedestrian.json"}},
              {"type": "PedestrianController", "PedsRagdoll": {"template": "Bench"}}]})",
         true, "Walker: PedestrianController.PedsRagdoll: (Bench) has no StairDismount"},
        {"a turret without its rocket",
         R"({"name": "Launcher16", "components": [{"type": "TurretController"}]})", true,
         "Launcher16: TurretController.rocket: is not set"},
        {"a turret with three launch points",
         R"({"name": "Short", "children": [{"name": "P0", "id": "p0"}, {"name": "P1", "id": "p1"}, {"name": "P2", "id": "p2"}],
             "components": [{"type": "TurretController", "rocket": {"template": "TurretRocket"},
                             "rocketSpawn": [{"ref": "p0"}, {"ref": "p1"}, {"ref": "p2"}]}]})",
         false, "Short: TurretController.rocketSpawn has 3 launch point(s), fewer than a volley of 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const fs::path content = shipped_content_with(
            scratch.path(), [&](json& s) { s["objects"].push_back(json::parse(c.object)); });
        const GameRun run = run_game({"--check", "--assets", content.string()});
        EXPECT_EQ(run.exit_code, c.fails ? 2 : 0) << run.output;
        const std::string file = (content / "scenes" / "Gameplay 1.json").string();
        // A warning must have "warning: " directly before the file name. For a problem the search
        // does not rule that word out; the exit code tested above tells the two apart.
        EXPECT_NE(run.output.find((c.fails ? "" : "warning: ") + file + ": " + c.expected), std::string::npos)
            << run.output;
    }
}

// The knockdown and street-fighter contract: a knockdown needs its get-up script, its torso body
// and the get-up booleans; a fighter needs its controller's states and parameters, a reach volume,
// and in a scene the hero's double with a knockdown; a ragdoll's bones keep off the hero's
// capsule's layer.
TEST(SceneCheck, KnockdownAndFighterBreaksAreReported) {
    struct Case {
        const char* name;
        const char* added; // an object added to "Gameplay 1"
        // One object breaks several rules at once, and each message must turn up in the same run,
        // so the checker may not stop at the first problem. The entries can come in any order, but
        // names joined by commas within one entry must keep theirs.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a knockdown with nothing to drive",
         R"({"name": "Limp", "components": [{"type": "StairDismount"}]})",
         {"Limp: StairDismount: has no RagdollGetUp", "Limp: StairDismount.spineobj: is not set",
          "Limp: Animator: is missing"}},
        {"a get-up without its booleans",
         R"({"name": "Sleeper", "components": [{"type": "Animator", "controller": {"asset": "anim/hero.json"}},
                                              {"type": "RagdollGetUp"}]})",
         {"Sleeper: Animator.controller: has no bool parameter \"GetUpFromBack\", bool parameter "
          "\"GetUpFromBelly\" for the get-up"}},
        {"a fighter without its moves or its hero",
         R"({"name": "Brawler", "components": [
                {"type": "Animator", "controller": {"asset": "anim/hero_ragdoll.json"}}, {"type": "FightingPed"}]})",
         {"Brawler: Animator.controller: has no float parameter \"speed\", bool parameter \"canPunch\", "
          "float "
          "parameter \"yaw\", int parameter \"hitnumber\", state \"Firststate\", state \"Kick\", state "
          "\"Toppunch\", state \"kbgroundattack\" for the fighter",
          "Brawler: FightingPed: has no trigger collider", "Brawler: FightingPed.navAgent: is not set",
          "Brawler: FightingPed.Target: is not set", "Brawler: FightingPed.Ragdollplayer: is not set"}},
        {"a fighter whose double cannot fall",
         R"({"name": "Impostor", "template": "StreetFighterRed", "components": [
                {"type": "FightingPed", "Target": {"ref": "hero"}, "targetbrute": {"ref": "hero/Model"},
                 "Ragdollplayer": {"ref": "ragdollcam"}, "ragdollcam": {"ref": "ragdollcam"}}]})",
         {"Impostor: FightingPed.Ragdollplayer: has no StairDismount"}},
        {"a ragdoll whose animated bone the hero's capsule meets",
         R"({"name": "Puppet", "components": [
                {"type": "Animator", "controller": {"asset": "anim/fighter.json"}}, {"type": "RagdollGetUp"}],
             "children": [{"name": "Arm", "layer": "Enemies", "components": [
                {"type": "Rigidbody", "is_kinematic": true}, {"type": "BoxCollider"}]}]})",
         {"Puppet/Arm: layer: is 12 (Enemies), which the hero's capsule (Player) collides with"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const fs::path content = shipped_content_with(
            scratch.path(), [&](json& s) { s["objects"].push_back(json::parse(c.added)); });
        const GameRun run = run_game({"--check", "--assets", content.string()});
        EXPECT_EQ(run.exit_code, 2) << run.output;
        const std::string file = (content / "scenes" / "Gameplay 1.json").string();
        // Each message is looked for separately, and the one that is absent is printed first on
        // failure, as the case name alone does not tell which of several it was.
        for (const std::string& e : c.expected)
            EXPECT_NE(run.output.find(file + ": " + e), std::string::npos) << e << "\n" << run.output;
    }
}

// Covers the Transformation component and what it relies on elsewhere: the models it drives and
// the dragon's control panel on the canvas. Some reports therefore name an object other than
// HeroForms, with the field that led there in brackets.
TEST(SceneCheck, EachBreakOfTheFormsContractIsReported) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        std::string expected; // after "<file>: "
    };
    const auto forms = [](json& s) -> json& {
        return component(root_object(s, "HeroForms"), "Transformation");
    };
    // Finds the dragon's panel by name at both levels, so its place among its siblings does not
    // matter. The joystick case then takes the panel's first child, so there the stick must stay
    // in front.
    const auto panel = [](json& s) -> json& {
        for (json& c : root_object(s, "Canvas")["children"]) {
            if (c["name"] != "ActionControls") continue;
            for (json& x : c["children"])
                if (x["name"] == "DragonControls") return x;
        }
        // ADD_FAILURE records the failure and carries on. The fatal macros cannot be used here,
        // since they return without a value and this lambda must return a reference. The scene
        // itself is handed back only to have something valid to refer to.
        ADD_FAILURE() << "no Canvas/ActionControls/DragonControls";
        return s;
    };
    const std::vector<Case> cases = {
        {"the transforming model's controller has no \"transform\"",
         [&](json& s) {
             // The reference is valid and leads to the dragon, whose controller lacks the int
             // parameter. The report is placed on the dragon, where the controller is, with
             // Transformation.GenericAnim in brackets.
             forms(s)["GenericAnim"] = json{{"ref", "dragon"}};
         },
         "Dragon: Animator.controller: (Transformation.GenericAnim) needs an int parameter \"transform\""},
        {"a form without its object",
         [&](json& s) { forms(s)["TransformedList"][0]["TransformedObj"] = nullptr; },
         "HeroForms: Transformation.TransformedList[0].TransformedObj: is not set"},
        {"no head for the camera on foot", [&](json& s) { forms(s)["RobotHead"] = nullptr; },
         "HeroForms: Transformation.RobotHead: is not set"},
        {"the dragon's panel without its fire button",
         [&](json& s) {
             // The object is removed by its name, FireBtn, but the report speaks of the button
             // "Fire", the input the dragon needs. It is placed on the panel, as the button itself
             // is gone.
             json& kids = panel(s)["children"];
             for (std::size_t i = 0; i < kids.size(); ++i) {
                 if (kids[i]["name"] == "FireBtn") kids.erase(i);
             }
         },
         "Canvas/ActionControls/DragonControls: (DragonController.Controls) has no button \"Fire\""},
        {"the dragon's stick on another axis",
         [&](json& s) { component(panel(s)["children"][0], "Joystick")["horizontal_axis"] = "Steer"; },
         "Canvas/ActionControls/DragonControls: (DragonController.Controls) has no stick for the axis "
         "\"Horizontal\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        const fs::path content = shipped_content_with(scratch.path(), c.edit);
        const GameRun run = run_game({"--check", "--assets", content.string()});
        EXPECT_EQ(run.exit_code, 2) << run.output;
        const std::string file = (content / "scenes" / "Gameplay 1.json").string();
        EXPECT_NE(run.output.find(file + ": " + c.expected), std::string::npos) << run.output;
    }
}

// The scene stays as shipped; what changes is a file that the hero depends on. The reports still
// name the scene file and the Hero, because that is where the mismatch between code and data
// shows.
TEST(SceneCheck, TheHeroNeedsItsAnimatorNamesAndBoundInputs) {
    // Edits of the content beside the scene: the hero's controller file and the key map.
    struct Case {
        const char* name;
        const char* file; // under the content folder
        std::function<void(json&)> edit;
        std::string expected; // after "<Gameplay 1>: "
    };
    // Renames a name everywhere in the file (states, the transitions to them, their clips).
    const auto rename = [](json& doc, const std::string& from) {
        std::string text = doc.dump();
        // The quotes are part of the search, so only a whole string matches: "Dead" is found, a
        // longer name that begins with Dead is not.
        const std::string quoted = "\"" + from + "\"";
        // The search goes on one character after each match and cannot find the new text again:
        // "Dead (old)" in quotes no longer contains "Dead" with its closing quote. Because all
        // uses change together, the file stays consistent in itself, and only the name the code
        // asks for is gone.
        for (std::size_t at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1))
            text.replace(at, quoted.size(), "\"" + from + " (old)\"");
        doc = json::parse(text);
    };
    // The last two cases edit the key map. In the axis case the entry "Vertical" remains but
    // becomes a plain list of keys, the form of a button, so finding the name is not enough: the
    // checker must also look at the kind of binding.
    const Case cases[] = {
        {"a grab state renamed", "anim/hero.json", [&](json& a) { rename(a, "Carpickjump"); },
         "Hero: Animator.controller: the controller \"anim/hero.json\" has no state \"Carpickjump\" on layer "
         "2, "
         "which MyThirdPersonCharacter waits for"},
        {"the death trigger renamed", "anim/hero.json", [&](json& a) { rename(a, "Dead"); },
         "Hero: Animator.controller: the controller \"anim/hero.json\" has no trigger parameter \"Dead\", "
         "which "
         "MyThirdPersonCharacter sets"},
        {"a bool the code sets turned into a float", "anim/hero.json",
         [](json& a) {
             // Only the type changes and the name stays, so the parameter is still found. The
             // message must then say that the type is wrong, not that the parameter is missing.
             for (json& p : a["parameters"]) {
                 if (p["name"] == "Fire") p["type"] = "float";
             }
         },
         "Hero: Animator.controller: the controller \"anim/hero.json\" has \"Fire\" as a float, but "
         "MyThirdPersonCharacter sets it as a bool"},
        {"the jump key unbound", "settings/defaults.json", [](json& d) { d["keys"].erase("Jump"); },
         "Hero: MyThirdPersonUserControl: reads the button \"Jump\", which settings/defaults.json does not "
         "bind"},
        {"the stick's axis bound as a button", "settings/defaults.json",
         [](json& d) { d["keys"]["Vertical"] = json::array({"W"}); },
         "Hero: MyThirdPersonUserControl: reads the axis \"Vertical\", which settings/defaults.json does not "
         "bind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir scratch;
        // The empty edit leaves the scene alone; the call is made for the content folder it
        // provides, in which the next lines change another file.
        const fs::path content = shipped_content_with(scratch.path(), [](json&) {});
        const fs::path edited = content / c.file;
        // The input stream is a temporary that closes at the end of this statement, before the
        // same file is opened again for writing.
        json doc = json::parse(std::ifstream(edited));
        c.edit(doc);
        // This stream is a temporary too, so the text is flushed and the file closed before the
        // game starts in the next statement. A named stream still open at that point could leave
        // the checker reading a partly written file.
        std::ofstream(edited, std::ios::trunc) << doc.dump(1);
        const GameRun run = run_game({"--check", "--assets", content.string()});
        EXPECT_EQ(run.exit_code, 2) << run.output;
        const std::string file = (content / "scenes" / "Gameplay 1.json").string();
        EXPECT_NE(run.output.find(file + ": " + c.expected), std::string::npos) << run.output;
    }
}
