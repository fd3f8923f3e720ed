// The navmesh builder behind `monsterhero --bake-navmesh [--assets DIR]`: builds the navmesh of
// every scene that has a walkable surface into the content's navmesh folder, under the key of the
// scene's walkable geometry and settings, so that the game loads it instead of building it as the
// scene starts. Files no scene needs any more are removed; a file that is still sound is kept.
#pragma once

#include <string>
#include <vector>

class NavMeshBaker {
  public:
    /// The folder, inside the content folder, that holds the navmeshes built ahead.
    static constexpr const char* k_folder = "navmesh";

    /// The `--bake-navmesh` mode: 0 when every scene's navmesh is in place, 2 otherwise.
    static int main(const std::vector<std::string>& args);
};
