// The catch-all round the playing field: what leaves it (kicked or thrown over the city wall,
// fallen under the ground) does not stay "alive" out there. An enemy, car or prop with hit
// points dies as if destroyed (its death runs, counts towards the level's goal and its points
// are added), any other loose body is switched off, and the hero is put back where it last stood
// in the field: leaving the city is never the player's doing (the wall and the ground hold a
// hero that walks or jumps), only a physics knock, so it does not cost a life.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <cstddef>
#include <vector>

class GameObject;

class WorldBounds : public Behaviour<WorldBounds> {
  public:
    /// The playing field's corners: a thing whose position leaves this box is out of the world.
    Vec3 Min{-1000.0f, -10.0f, -1000.0f};
    Vec3 Max{1000.0f, 1000.0f, 1000.0f};
    /// Seconds of game time a whole look round the field takes (spread over its frames).
    float CheckEvery = 0.25f;

    /// A hero faster than this (m/s) is being flung: where it is then is not a place to put it back.
    static constexpr float k_steady_speed = 12.0f;

    bool inside(Vec3 p) const;
    /// Looks round the field now.
    void Check();

    static void describe(Describe<WorldBounds>& d) {
        MH_FIELDS(d, Min, Max, CheckEvery);
        MH_METHODS(d, Check);
    }

  protected:
    void update() override;

  private:
    struct HeroPlace {
        GameObject* hero = nullptr;
        Vec3 at{0.0f};
    };
    void put_back(GameObject& hero);
    void remember(GameObject& hero);
    /// Collects what is out of the field among the scene's objects [first, end).
    void look_at(std::size_t first, std::size_t end);
    /// Ends the lives of what the looks collected.
    void act_on_found();

    double share_ = 0.0;             // objects owed to the round in progress
    std::size_t cursor_ = 0;         // where the round goes on
    std::vector<HeroPlace> places_;  // one per hero form seen
    std::vector<GameObject*> out_;   // with hit points, outside
    std::vector<GameObject*> loose_; // loose bodies, outside
};
