/*
 * Keeps one score per level across its runs. run_started() notes the clocks, and run_ended() adds
 * the differences to the last entry in levels_, so the two have to be called in pairs. Reports
 * read the sums from those entries.
 */
#include "app/bot/BotTally.h"

#include "platform/app/Log.h"

#include <cstdio>

namespace {
std::string line(const char* what, const BotTally::Level& l) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "autoplay: %s %d %s in %.1f s game time, kills %d, deaths %d, restarts %d, real %.1f s",
                  what, l.index, l.won ? "won" : "not won", l.game_seconds, l.kills, l.deaths, l.restarts,
                  l.real_seconds);
    return buf;
}
} // namespace

void BotTally::run_started(int index, double game_time, double real_time) {
    // A new entry is opened unless the last one is this same level, still not won. Dying in level
    // 3 after 40 s and then winning it in 60 s gives one entry with 100 s and one death; playing
    // it again after the win opens another.
    if (levels_.empty() || levels_.back().won || levels_.back().index != index) {
        Level l;
        l.index = index;
        levels_.push_back(l);
    }
    running_ = true;
    run_game_start_ = game_time;
    run_real_start_ = real_time;
}

void BotTally::run_ended(Outcome outcome, int kills, double game_time, double real_time) {
    // A second end for the same run is ignored, so its time and kills are not counted twice.
    if (!running_ || levels_.empty()) return;
    running_ = false;
    Level& l = levels_.back();
    l.game_seconds += game_time - run_game_start_;
    l.real_seconds += real_time - run_real_start_;
    l.kills += kills;
    switch (outcome) {
    case Outcome::Won:
        l.won = true;
        Log::info(line("level", l));
        break;
    case Outcome::Died:
        ++l.deaths;
        Log::info("autoplay: the hero fell in level " + std::to_string(l.index) + "; playing it again");
        break;
    case Outcome::Restarted:
        ++l.restarts;
        break;
    case Outcome::Abandoned:
        break;
    }
}

int BotTally::wins() const {
    int n = 0;
    for (const Level& l : levels_) n += l.won ? 1 : 0;
    return n;
}

double BotTally::current_game_seconds(double game_time) const {
    if (levels_.empty()) return 0.0;
    const Level& l = levels_.back();
    // Once a run has ended its time is already in game_seconds, so the running part is added only
    // while running_ is set.
    return l.game_seconds + (running_ ? game_time - run_game_start_ : 0.0);
}

std::string BotTally::summary() const {
    std::string out;
    // Serves only as a set of sums; its index and won flag are not printed, and the number of
    // levels won comes from wins().
    Level total;
    for (const Level& l : levels_) {
        out += line("level", l) + "\n";
        total.game_seconds += l.game_seconds;
        total.real_seconds += l.real_seconds;
        total.kills += l.kills;
        total.deaths += l.deaths;
        total.restarts += l.restarts;
    }
    char buf[200];
    std::snprintf(
        buf, sizeof buf,
        "autoplay: total %d levels won in %.1f s game time, kills %d, deaths %d, restarts %d, real %.1f s",
        wins(), total.game_seconds, total.kills, total.deaths, total.restarts, total.real_seconds);
    return out + buf;
}
