// A test aid for scripted and hand-played runs before the damage model exists: ends the hero
// (the object tagged "Player") when a named input button goes down or a raw key is pressed.
// Only test content carries it.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <string>

class HeroTestAid : public Behaviour<HeroTestAid> {
  public:
    /// Named input button that kills the hero (scripted play: `press HeroDie`).
    std::string button_name = "HeroDie";
    /// Raw keyboard key that does the same ("" for none).
    std::string key = "k";

    /// Calls the hero motor's die(); false when there is no living hero.
    bool KillHero();

    static void describe(Describe<HeroTestAid>& d) {
        MH_FIELDS(d, button_name, key);
        MH_METHODS(d, KillHero);
    }

  protected:
    void update() override;
};
