/*
 * Sets the medals once, at start, from the best result stored for each row's level at the chosen
 * difficulty.
 */
#include "menus/LevelStars.h"

#include "flow/Difficulty.h"
#include "flow/Progress.h"

#include <string>

int LevelStars::level_of_button(int button_index) {
    // Indices count from 0, so 7 is button 8 and 5 is button 6.
    return button_index == 7 ? 5 : button_index;
}

void LevelStars::start() {
    const Difficulty::Level level = Difficulty::chosen();
    if (difficulty) difficulty->text = std::string(Difficulty::name(level));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GameObject* row = rows[i].try_get();
        if (!row) continue;
        const auto best = Progress::best(level, level_of_button(static_cast<int>(i)));
        const int stars = best ? best->stars : 0;
        for (std::size_t m = 0; m < row->transform().child_count(); ++m) {
            Transform& medal = row->transform().child(m);
            // With 2 stars, medals 0 and 1 light up and medal 2 goes dark.
            if (medal.child_count() > 0) medal.child(0).game_object().set_active(static_cast<int>(m) < stars);
        }
    }
}
