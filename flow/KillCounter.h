// The HUD's count of destroyed enemies against the level's goal ("DESTROYED 12 / 30"), under the
// health bar: the player sees how far the mission has come and when the last wreck wins it. The
// label is written only when a number changes, into the text it already holds.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/Label.h"

class KillCounter : public Behaviour<KillCounter> {
  public:
    /// The label that shows the count; empty while the level has no goal.
    Ref<Label> text;

    static void describe(Describe<KillCounter>& d) { MH_FIELDS(d, text); }

  protected:
    void start() override;
    void update() override;

  private:
    void show(int count, int goal);
    int shown_count_ = -1;
    int shown_goal_ = -1;
};
