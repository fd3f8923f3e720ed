/*
 * Fills the card from a finished run: numbers are formatted into text and written to their labels,
 * and the star count decides which medals show. An unset label or medal is skipped, so a dialog
 * can carry only part of the card.
 */
#include "flow/LevelResultsView.h"

#include "flow/Difficulty.h"

#include <cstdio>
#include <string>

namespace {
void write(const Ref<Label>& label, const std::string& text) {
    if (label) label->text = text;
}
} // namespace

std::string LevelResultsView::clock(int tenths) {
    if (tenths < 0) tenths = 0;
    char line[32];
    // For 653 tenths: 653 / 600 = 1 minute, 65 % 60 = 5 seconds padded to 05, 653 % 10 = 3, giving
    // 1:05.3.
    std::snprintf(line, sizeof line, "%d:%02d.%d", tenths / 600, (tenths / 10) % 60, tenths % 10);
    return line;
}

void LevelResultsView::light(int count) {
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->set_active(static_cast<int>(i) < count);
}

void LevelResultsView::show_win(const LevelResult& run, const LevelResult& kept) {
    light(run.stars);
    write(kills, "KILLS  " + std::to_string(run.kills) + " / " + std::to_string(run.goal));
    const int par = LevelResult::par_tenths(run.level);
    write(time, "TIME  " + clock(run.tenths) + (par > 0 ? "  (PAR " + clock(par) + ")" : ""));
    write(points, "DESTRUCTION  " + std::to_string(run.points));
    write(health, "HEALTH LEFT  " + std::to_string(run.health_percent) + "%");
    // The kept result does not say which run it came from, so the three numbers that better_than
    // ranks are compared.
    const bool is_new =
        kept.stars == run.stars && kept.tenths == run.tenths && kept.health_percent == run.health_percent;
    write(best, is_new ? "NEW BEST!"
                       : "BEST  " + std::to_string(kept.stars) + (kept.stars == 1 ? " STAR  " : " STARS  ") +
                             clock(kept.tenths));
    write(difficulty, std::string(Difficulty::name(Difficulty::in_play())));
}

// The points, health and best labels keep whatever text they had.
void LevelResultsView::show_loss(const LevelResult& run) {
    light(0);
    write(kills, "KILLS  " + std::to_string(run.kills) + " / " + std::to_string(run.goal));
    write(time, "TIME  " + clock(run.tenths));
    write(difficulty, std::string(Difficulty::name(Difficulty::in_play())));
}
