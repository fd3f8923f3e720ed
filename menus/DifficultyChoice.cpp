/*
 * Sends each button's level through one shared path that stores it, redraws the marks from the
 * stored value and then hides the panel.
 */
#include "menus/DifficultyChoice.h"

#include "flow/Difficulty.h"

void DifficultyChoice::ChooseEasy() {
    choose(static_cast<int>(Difficulty::Level::Easy));
}

void DifficultyChoice::ChooseNormal() {
    choose(static_cast<int>(Difficulty::Level::Normal));
}

void DifficultyChoice::ChooseHard() {
    choose(static_cast<int>(Difficulty::Level::Hard));
}

void DifficultyChoice::choose(int level) {
    Difficulty::choose(static_cast<Difficulty::Level>(level));
    show_marks();
    if (panel) panel->set_active(false);
}

// Reads the stored level back instead of taking it as an argument, so on_enable() can use it too.
void DifficultyChoice::show_marks() {
    const Difficulty::Level now = Difficulty::chosen();
    if (easyMark) easyMark->set_active(now == Difficulty::Level::Easy);
    if (normalMark) normalMark->set_active(now == Difficulty::Level::Normal);
    if (hardMark) hardMark->set_active(now == Difficulty::Level::Hard);
}
