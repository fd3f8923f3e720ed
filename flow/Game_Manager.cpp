#include "flow/Game_Manager.h"

#include "flow/GlobalScripts.h"

namespace {
/// Moves `object` onto entry `level` of `points`; false when the list is too short.
bool place(const Ref<GameObject>& object, const std::vector<Ref<GameObject>>& points, int level) {
    if (static_cast<int>(points.size()) <= level) return false;
    Transform& point = points[static_cast<std::size_t>(level)]->transform();
    Transform& target = object->transform();
    target.set_position(point.position());
    target.set_euler_angles(point.euler_angles());
    return true;
}
} // namespace

void Game_Manager::describe(Describe<Game_Manager>& d) {
    d.field("player", &Game_Manager::player)
        .field("tank", &Game_Manager::tank)
        .field("tank1", &Game_Manager::tank1)
        .field("player_startposition", &Game_Manager::player_startposition)
        .field("tank_startposition", &Game_Manager::tank_startposition)
        .field("tank1_startposition", &Game_Manager::tank1_startposition)
        .method("onstart_func", &Game_Manager::onstart_func)
        .method("on_pointslogic", &Game_Manager::on_pointslogic);
}

void Game_Manager::onstart_func() {
    const int level = GlobalScripts::CurrLevelIndex;
    if (level < 0 || level > k_last_placed_level) return;
    if (!place(player, player_startposition, level)) return;
    if (!place(tank, tank_startposition, level)) return;
    place(tank1, tank1_startposition, level);
}

void Game_Manager::on_pointslogic(int /*currentpoints*/) {}
