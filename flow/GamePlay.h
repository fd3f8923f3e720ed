// The level's mission: writes the mission statement, keeps the destroyed-enemy count and
// declares the level won when the count meets the level's goal.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <string>

class GamePlay : public Behaviour<GamePlay> {
  public:
    /// Enemies destroyed in this level run; 0 when the level starts. Raised where enemies fall.
    static inline std::int32_t EnemyCount = 0;
    /// The level's goal, set by the wave table when the level starts.
    static inline std::int32_t TotalEnemies = 0;

    /// Where the mission statement is written.
    Ref<Label> MissionStatement;

    /// The statement of a level index; empty for an index without one.
    static std::string mission_statement(int level_index);

    static void reset_statics();

    static void describe(Describe<GamePlay>& d) { MH_FIELDS(d, MissionStatement); }

  protected:
    void start() override;
    /// Every frame, also while frozen: the first frame the goal is met schedules the success.
    void update() override;

  private:
    bool success_scheduled_ = false;
};
