/*
 * Copies position and rotation from the start points chosen by CurrLevelIndex onto the hero and
 * the two tanks as the scene starts; LevelStartView runs afterwards and reads where the hero ended
 * up.
 */
#include "flow/Game_Manager.h"

#include "flow/GlobalScripts.h"

namespace {
/// Moves `object` onto entry `level` of `points`; false when the list is too short.
bool place(const Ref<GameObject>& object, const std::vector<Ref<GameObject>>& points, int level) {
    // A list of 3 entries serves levels 0 to 2 and is too short for 3. The level must not be
    // negative, since the cast below would turn it into a huge index.
    if (static_cast<int>(points.size()) <= level) return false;
    Transform& point = points[static_cast<std::size_t>(level)]->transform();
    Transform& target = object->transform();
    target.set_position(point.position());
    target.set_euler_angles(point.euler_angles());
    return true;
}
} // namespace

void Game_Manager::describe(Describe<Game_Manager>& d) {
    MH_FIELDS(d, player, tank, tank1, player_startposition, tank_startposition, tank1_startposition);
    MH_METHODS(d, onstart_func, on_pointslogic);
}

void Game_Manager::onstart_func() {
    const int level = GlobalScripts::CurrLevelIndex;
    if (level < 0 || level > k_last_placed_level) return;
    if (!place(player, player_startposition, level)) return;
    if (!place(tank, tank_startposition, level)) return;
    place(tank1, tank1_startposition, level);
}

void Game_Manager::on_pointslogic(int /*currentpoints*/) {}
