// Level placement: moves the hero and the two scene tanks to the start points of the level index.
#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

class Game_Manager : public Behaviour<Game_Manager> {
  public:
    Ref<GameObject> player;
    Ref<GameObject> tank;
    Ref<GameObject> tank1;
    /// Start points (position and rotation) per level index 0-6.
    std::vector<Ref<GameObject>> player_startposition;
    std::vector<Ref<GameObject>> tank_startposition;
    std::vector<Ref<GameObject>> tank1_startposition;

    /// Levels with start points: 0 to this value.
    static constexpr int k_last_placed_level = 6;

    /// Places the hero, then each tank, at entry CurrLevelIndex of its list. Other indices are
    /// left as the scene has them; a short list or a missing object ends the placement there.
    void onstart_func();
    /// Told the wanted-star points each time they grow; no effect.
    void on_pointslogic(int currentpoints);

    static void describe(Describe<Game_Manager>& d);

  protected:
    void start() override { onstart_func(); }
};
