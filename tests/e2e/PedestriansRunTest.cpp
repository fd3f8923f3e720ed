// End to end in "Gameplay 1": pedestrians fill the pavements round the hero from the level's
// start, walk them (they move, and every one stays on a pavement), and a blast among them knocks
// them over as ragdolls that are gone 4 s later.
#include "tests/support/TestWorld.h"

#include "damage/StairDismount.h"
#include "enemies/PedestrianController.h"
#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"
#include "platform/core/GameObject.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/kits/TrafficDriver.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

/// A block's pavement ring, from the City template's sidewalk markers (which run along the middle
/// of the 3 m pavement): a point is on it when it lies inside the outer edge and outside the inner.
struct Ring {
    float x0, x1, z0, z1; // the markers' rectangle
    bool holds(Vec3 p, float slack) const {
        const float out = 1.5f + slack, in = 1.5f - slack;
        const bool inside_outer = p.x > x0 - out && p.x < x1 + out && p.z > z0 - out && p.z < z1 + out;
        const bool inside_inner = p.x > x0 + in && p.x < x1 - in && p.z > z0 + in && p.z < z1 - in;
        return inside_outer && !inside_inner;
    }
};

std::vector<Ring> pavement_rings() {
    std::ifstream in(std::string(MH_SOURCE_DIR) + "/assets/templates/City.json");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json city = nlohmann::json::parse(text.str())["objects"][0];
    std::vector<Ring> out;
    for (const auto& group : city["children"]) {
        if (group["name"] != "Sidewalks") continue;
        for (const auto& block : group["children"]) {
            Ring r{1e9f, -1e9f, 1e9f, -1e9f};
            for (const auto& m : block["children"]) {
                const float x = m["transform"]["position"][0], z = m["transform"]["position"][2];
                r = Ring{std::min(r.x0, x), std::max(r.x1, x), std::min(r.z0, z), std::max(r.z1, z)};
            }
            out.push_back(r);
        }
    }
    return out;
}

float flat_distance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class PedestriansRun : public ::testing::Test {
  protected:
    void SetUp() override {
        GlobalScripts::CurrLevelIndex = 0;
        ASSERT_TRUE(w.load("Gameplay 1"));
        hero = w.scene().find_with_tag("Player");
        ASSERT_NE(hero, nullptr);
    }
    void play() {
        GameManager* gm = GameManager::instance.try_get();
        ASSERT_NE(gm, nullptr);
        gm->StartGame();
    }
    /// The walking pedestrians (active, with a controller) within `radius` of the hero.
    std::vector<PedestrianController*> around_hero(float radius) const {
        std::vector<PedestrianController*> out;
        for (const auto& g : w.scene().objects()) {
            if (!g->active_in_hierarchy()) continue;
            auto* p = g->get_component<PedestrianController>();
            if (p && flat_distance(g->transform().position(), hero->transform().position()) <= radius)
                out.push_back(p);
        }
        return out;
    }

    TestWorld w;
    GameObject* hero = nullptr;
};

} // namespace

TEST_F(PedestriansRun, ThePavementsRoundTheHeroHoldThirtyWalkersWhoMoveAndStayOnThem) {
    w.frames(10);
    EXPECT_GE(around_hero(75.0f).size(), 30u) << "at the level's start";
    w.run_for_seconds(1.0f); // the level settles and waits behind its play button
    play();
    w.run_for_seconds(1.0f);

    const std::vector<Ring> rings = pavement_rings();
    ASSERT_EQ(rings.size(), 25u);
    std::map<PedestrianController*, Vec3> start;
    for (PedestrianController* p : around_hero(75.0f)) start[p] = p->transform().position();
    ASSERT_GE(start.size(), 30u);
    for (int second = 0; second < 8; ++second) {
        w.run_for_seconds(1.0f);
        for (auto& [p, at] : start) {
            if (!p->game_object().active_in_hierarchy()) continue;
            const Vec3 now = p->transform().position();
            const bool on =
                std::any_of(rings.begin(), rings.end(), [&](const Ring& r) { return r.holds(now, 0.2f); });
            EXPECT_TRUE(on) << p->game_object().name() << " left the pavement at " << now.x << ", " << now.z;
        }
    }
    int moved = 0;
    for (auto& [p, at] : start) {
        if (flat_distance(p->transform().position(), at) > 4.0f) ++moved;
    }
    EXPECT_GE(moved, static_cast<int>(start.size()) * 3 / 4) << "of " << start.size() << " walked 4 m in 8 s";
    EXPECT_GE(around_hero(75.0f).size(), 30u) << "after 9 s of play";
}

TEST_F(PedestriansRun, ABlastAmongThemFlingsThemAsRagdollsThatAreGoneFourSecondsLater) {
    w.run_for_seconds(1.0f);
    play();
    w.run_for_seconds(1.0f);
    // The blast goes off where one of the pedestrians walks, with its neighbours within reach.
    const std::vector<PedestrianController*> walkers = around_hero(75.0f);
    ASSERT_FALSE(walkers.empty());
    const Vec3 at = walkers.front()->transform().position();
    std::vector<PedestrianController*> near;
    for (PedestrianController* p : walkers) {
        if (glm::distance(p->transform().position(), at) < 3.5f) near.push_back(p);
    }
    LoadReport report;
    GameObject* blast = TemplateLibrary::get("RocketBlast", report);
    ASSERT_NE(blast, nullptr) << report.text();
    w.scene().instantiate(*blast, at + Vec3(0.5f, 0.5f, 0.0f), math::identity());
    ASSERT_GE(near.size(), 1u);

    // Each one knocked over leaves its ragdoll double and is gone from the pavement (switched
    // off; the spawner may place it again elsewhere as a new passer-by).
    std::vector<Ref<PedestrianController>> hit(near.begin(), near.end());
    std::vector<GameObject*> doubles(hit.size(), nullptr);
    std::vector<bool> went(hit.size(), false);
    for (int frame = 0; frame < 5; ++frame) {
        w.frames(1);
        for (std::size_t i = 0; i < hit.size(); ++i) {
            PedestrianController* p = hit[i].try_get();
            if (!p || !p->game_object().active_in_hierarchy()) went[i] = true;
            if (p && p->ragdoll()) doubles[i] = p->ragdoll();
        }
    }
    for (std::size_t i = 0; i < hit.size(); ++i) EXPECT_TRUE(went[i]) << "pedestrian " << i << " still walks";
    for (GameObject* d : doubles) {
        ASSERT_NE(d, nullptr) << "a pedestrian in the blast left no ragdoll double";
        EXPECT_TRUE(d->compare_tag("Pedsrag"));
    }
    std::vector<Vec3> fell_at;
    for (GameObject* d : doubles)
        fell_at.push_back(d->get_component<StairDismount>()->spineobj->transform().position());
    w.run_for_seconds(0.5f);
    for (std::size_t i = 0; i < doubles.size(); ++i) {
        const Vec3 now = doubles[i]->get_component<StairDismount>()->spineobj->transform().position();
        EXPECT_GT(glm::distance(now, fell_at[i]), 1.0f) << "ragdoll " << i << " was flung";
    }
    std::vector<Ref<GameObject>> refs(doubles.begin(), doubles.end());
    w.run_for_seconds(3.3f); // 3.8 s after the blast: still lying
    for (const Ref<GameObject>& d : refs)
        EXPECT_TRUE(d.try_get() && d->active_in_hierarchy()) << "a ragdoll went before its 4 s";
    w.run_for_seconds(0.4f);
    // Gone from the street: removed, or put away for the next knockdown.
    for (const Ref<GameObject>& d : refs)
        EXPECT_FALSE(d.try_get() && d->active_in_hierarchy()) << "a ragdoll outlived its 4 s";
    // The spawner fills the pavements again.
    w.run_for_seconds(1.0f);
    EXPECT_GE(around_hero(75.0f).size(), 30u);
}

TEST(PedestriansAtEveryLevelStart, ThirtyOrMoreWalkAroundTheHeroWithinTheFirstFrames) {
    std::vector<Vec3> starts;
    for (int level = 0; level < 7; ++level) {
        TestWorld w; // fresh statics: the level index is set after
        GlobalScripts::CurrLevelIndex = level;
        ASSERT_TRUE(w.load("Gameplay 1"));
        w.frames(10);
        const GameObject* hero = w.scene().find_with_tag("Player");
        ASSERT_NE(hero, nullptr);
        int around = 0;
        for (const auto& g : w.scene().objects()) {
            if (g->active_in_hierarchy() && g->get_component<PedestrianController>() &&
                flat_distance(g->transform().position(), hero->transform().position()) <= 75.0f)
                ++around;
        }
        EXPECT_GE(around, 30) << "level index " << level;
        starts.push_back(hero->transform().position());
    }
    // Each level starts the hero somewhere else in the city: seven different neighbourhoods.
    for (std::size_t a = 0; a < starts.size(); ++a) {
        for (std::size_t b = a + 1; b < starts.size(); ++b)
            EXPECT_GT(flat_distance(starts[a], starts[b]), 20.0f);
    }
}
