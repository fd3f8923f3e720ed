// The combat test world with the shipped police templates at hand: the policeman and the chasing
// car as the game spawns them, their animation controllers included.
#pragma once

#include "tests/support/CombatWorld.h"

#include "enemies/PoliceAISpawner.h"
#include "enemies/PoliceCar.h"
#include "enemies/PoliceManAI.h"
#include "enemies/PoliceManKickStart.h"
#include "platform/core/TemplateLibrary.h"

struct PoliceWorld {
    CombatWorld w;
    GameObject* hero = nullptr;
    PoliceAISpawner* spawner = nullptr;

    PoliceWorld() {
        LoadReport report;
        EXPECT_TRUE(SceneManager::set_content_root(std::string(MH_SOURCE_DIR) + "/assets", report))
            << report.text();
        hero = &w.object("Hero", Vec3(0, 0, 20));
        spawner = &w.object("Dispatch").add_component<PoliceAISpawner>();
        spawner->Target = *hero;
    }
    static GameObject& shipped(const std::string& name) {
        LoadReport report;
        GameObject* proto = TemplateLibrary::get(name, report);
        EXPECT_NE(proto, nullptr) << report.text();
        return *proto;
    }
    /// The shipped car at `at`, as the spawner leaves it (chasing the hero, on the spawner's list).
    PoliceCar& car(Vec3 at) {
        GameObject& g = w.scene().instantiate(shipped("PoliceAICar"), at, math::identity());
        PoliceCar& c = *g.get_component<PoliceCar>();
        c.Target = *hero;
        c.PAIS = *spawner;
        spawner->PoliceCarAIs.push_back(c.self());
        return c;
    }
};
