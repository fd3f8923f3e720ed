// The level's opposition and its destruction meter. Before the first frame it applies the wave
// table row of the level index (tanks and helicopters activated, their fire intervals, the
// hero's HP, the enemy goal); during play it adds destruction points into a progress bar whose
// full bars light wanted stars, shows the points against the level's total (reaching it wins),
// and cycles hint messages.
#pragma once

#include "flow/DestructionMeter.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <string>
#include <vector>

class WantedStarsManager : public Behaviour<WantedStarsManager>, public DestructionMeter {
  public:
    /// The single instance; set on creation.
    static inline Ref<WantedStarsManager> instance;

    /// The star images, index 0 lights first.
    std::vector<Ref<Image>> Stars;
    /// Progress towards the next star, 0..1.
    Ref<Image> StarProgressBar;
    /// The points text and the hint messages.
    Ref<Label> Destructtext;
    /// An opening hint, cleared after 10 s.
    Ref<Label> movecameratext;
    /// Points per star (one full bar).
    float StarProgressBarFullValue = 100.0f;
    /// The scene's helicopters (at least 3) and tanks (at least 2); the wave table activates
    /// those a level uses.
    std::vector<Ref<GameObject>> Helicopter;
    std::vector<Ref<GameObject>> Tank;
    /// The hero; its DamageManager gets the level's HP.
    Ref<GameObject> Player;
    /// Number of lit stars.
    std::int32_t wantedCount = 0;
    /// The points that finish the level, per level index 0-6. An index without a positive
    /// entry never wins by points.
    std::vector<std::int32_t> totaldestructpointsByLevel;

    /// Adds destruction points (through WantedCaller).
    void AddWantedValue(float value);
    /// Applies the wave table row of the level index; once, before the first frame.
    void Start_destructpoint();
    /// One step of the hint cycle.
    void showtext();
    /// Clears the opening hint.
    void off_movecameratext();
    /// Puts out one star.
    void DisableStar();

    /// "Required points to finishlevel <points> / <total>".
    std::string points_text() const;
    /// Writes the points text into `out`, reusing its storage (the label's own text).
    void write_points_text(std::string& out) const;
    float star_progress() const { return StarProgressValue; }
    std::int32_t destruct_points() const override { return tempdestructpoint; }
    std::int32_t total_destruct_points() const { return totaldestructpoints; }

    static void reset_statics() { instance.reset(); }

    static void describe(Describe<WantedStarsManager>& d);

  protected:
    void awake() override { instance = self(); }
    void start() override;

  private:
    void set_progress_fill();
    /// The points total of the level index from totaldestructpointsByLevel (0 without one).
    void choose_total(int level_index);

    float StarProgressValue = 0.0f;
    std::int32_t tempdestructpoint = 0;
    std::int32_t totaldestructpoints = 0;
    std::int32_t couttext = 0;
};
