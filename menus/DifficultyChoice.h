// The difficulty buttons (EASY, NORMAL, HARD): on the settings screen, and in the panel the main
// menu shows at the first PLAY of a new game. A tap stores the choice; the next level to load
// plays at it. Each button's "selected" mark shows the stored choice.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

class DifficultyChoice : public Behaviour<DifficultyChoice> {
  public:
    /// The marks shown on the chosen button (optional each).
    Ref<GameObject> easyMark;
    Ref<GameObject> normalMark;
    Ref<GameObject> hardMark;
    /// Hidden after a choice (the main menu's first-PLAY panel); optional.
    Ref<GameObject> panel;

    void ChooseEasy();
    void ChooseNormal();
    void ChooseHard();

    static void describe(Describe<DifficultyChoice>& d) {
        MH_FIELDS(d, easyMark, normalMark, hardMark, panel);
        MH_METHODS(d, ChooseEasy, ChooseNormal, ChooseHard);
        d.outside_checksum();
    }

  protected:
    void on_enable() override { show_marks(); }

  private:
    void choose(int level);
    void show_marks();
};
