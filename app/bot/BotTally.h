// The bot's score card: per level, the game time it took, the enemies destroyed, the hero's
// deaths, the restarts and the real time, written to the log as each level is won and summed up at the end.
#pragma once

#include <string>
#include <vector>

class BotTally {
  public:
    struct Level {
        int index = -1;
        double game_seconds = 0.0;
        double real_seconds = 0.0;
        int kills = 0;
        int deaths = 0;
        /// Runs given up from the pause dialog (nothing left to fight, or a reload soak).
        int restarts = 0;
        bool won = false;
    };

    /// A level run begins (first run or after a death).
    void run_started(int index, double game_time, double real_time);
    /// Abandoned: the run stopped with the level under way (budget or frames spent).
    enum class Outcome { Won, Died, Restarted, Abandoned };
    /// The run ends; `kills` destroyed during the run.
    void run_ended(Outcome outcome, int kills, double game_time, double real_time);

    const std::vector<Level>& levels() const { return levels_; }
    int wins() const;
    /// Game seconds played in the level under way (all its runs).
    double current_game_seconds(double game_time) const;
    /// One line per level and a total.
    std::string summary() const;

  private:
    std::vector<Level> levels_;
    bool running_ = false;
    double run_game_start_ = 0.0;
    double run_real_start_ = 0.0;
};
