// The stars of each level button on the level selection screen: the best result kept for the
// button's level at the chosen difficulty, and that difficulty's name.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/Label.h"

#include <vector>

class LevelStars : public Behaviour<LevelStars> {
  public:
    /// One row per level button, in button order; a row's children are its medals, each with its
    /// lit face as first child.
    std::vector<Ref<GameObject>> rows;
    /// Shows the difficulty the stars are for; optional.
    Ref<Label> difficulty;

    /// The level index each button plays (button 8 plays the level of button 6).
    static int level_of_button(int button_index);

    static void describe(Describe<LevelStars>& d) {
        MH_FIELDS(d, rows, difficulty);
        d.outside_checksum();
    }

  protected:
    void start() override;
};
