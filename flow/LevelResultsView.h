// The results card of the success and failure dialogs: the level's stars, kills against the goal,
// play time, destruction points, health left, the best result at this difficulty and the
// difficulty itself. Display only: it writes labels and lights medals, nothing else.
#pragma once

#include "flow/LevelResult.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/Label.h"

#include <vector>

class LevelResultsView : public Behaviour<LevelResultsView> {
  public:
    /// The lit medal of each star, in order; lit ones are shown, the others hidden.
    std::vector<Ref<GameObject>> stars;
    Ref<Label> kills;
    Ref<Label> time;
    Ref<Label> points;
    Ref<Label> health;
    Ref<Label> best;
    Ref<Label> difficulty;

    /// A won level: this run and the best kept at this difficulty.
    void show_win(const LevelResult& run, const LevelResult& kept);
    /// A lost level: how far it got.
    void show_loss(const LevelResult& run);

    /// "1:05.3": minutes, seconds and tenths.
    static std::string clock(int tenths);

    static void describe(Describe<LevelResultsView>& d) {
        MH_FIELDS(d, stars, kills, time, points, health, best, difficulty);
        d.outside_checksum();
    }

  private:
    void light(int count);
};
