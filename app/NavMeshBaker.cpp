/*
 * Loads the scenes of the content folder one after another, works out a content key for each
 * enabled navmesh surface, and bakes a file only where the one named after that key is absent or
 * fails its check. The set of file names gathered on the way does two jobs: it stops a second bake
 * of geometry already handled, and it decides at the end which old files go. A scene that fails to
 * load or build is counted and passed over, so one run reports on the rest as well.
 */
#include "app/NavMeshBaker.h"

#include "app/ContentTool.h"
#include "game/GameTypes.h"
#include "platform/app/Log.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/LoadReport.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/engine/PlatformTypes.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSurface.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

int NavMeshBaker::main(const std::vector<std::string>& args) {
    fs::path assets;
    if (const std::optional<int> done = ContentTool::read_args(
            args, "--bake-navmesh",
            "usage: monsterhero --bake-navmesh [--assets DIR]\n"
            "  builds the navmesh of every scene of DIR (default: assets) into DIR/navmesh,\n"
            "  where the game finds it by the scene's walkable geometry; removes the files\n"
            "  no scene needs any more. Run it whenever a scene's streets or buildings change",
            assets))
        return *done;
    if (!ContentTool::open_content(assets)) return 2;
    const fs::path folder = assets / k_folder;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Built here afresh, never read from a cache or from the folder itself.
    NavMesh::set_baked_folder({});
    NavMesh::set_cache_folder({});

    std::vector<fs::path> scenes;
    for (const auto& entry : fs::directory_iterator(assets / "scenes", ec))
        if (entry.path().extension() == ".json" && entry.path().filename() != "index.json")
            scenes.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps the log stable and settles which of two
    // scenes with equal geometry does the baking.
    std::sort(scenes.begin(), scenes.end());
    std::set<std::string> needed;
    int failed = 0;
    for (const fs::path& file : scenes) {
        const std::string name = file.stem().string();
        SceneLoader loader(file, name, SceneManager::index_of(name));
        loader.run();
        std::unique_ptr<Scene> scene = loader.take_scene();
        if (!loader.report().ok() || !scene) {
            std::fprintf(stderr, "%s", loader.report().text().c_str());
            ++failed;
            continue;
        }
        for (const NavMeshSurface* surface : scene->find_objects_of_type<NavMeshSurface>()) {
            if (!surface->enabled()) continue;
            const auto mask = static_cast<std::uint32_t>(surface->layer_mask);
            const std::uint64_t key = NavMesh::content_key(*scene, surface->settings, mask);
            const std::string file_name = NavMesh::file_name(key);
            // The name goes in before the file is checked or built, so it also shields the file
            // from the clean-up below. If two scenes give the same key, the first insert returns
            // true and the second false, and the second scene is passed over.
            if (!needed.insert(file_name).second) continue; // another scene of the same streets
            std::string why;
            if (NavMesh::check_file(folder / file_name, key, why)) {
                std::printf("%s: navmesh %s is up to date\n", name.c_str(), file_name.c_str());
                continue;
            }
            // The cache folder points at the output folder just for this build, which is how the
            // result lands there under its key. It is cleared straight after, so the next scene's
            // work starts with no cache again.
            NavMesh::set_cache_folder(folder);
            NavMesh& mesh = scene->extension<NavMesh>();
            const bool built = mesh.build(surface->settings, mask);
            NavMesh::set_cache_folder({});
            // A build that reports success still has to leave a file that passes the same check
            // the game data is held to; otherwise the scene counts as failed.
            if (!built || !NavMesh::check_file(folder / file_name, key, why)) {
                std::fprintf(stderr, "%s: navmesh not built: %s\n", name.c_str(),
                             mesh.refusal().empty() ? why.c_str() : mesh.refusal().c_str());
                ++failed;
                continue;
            }
            std::printf("%s: navmesh %s built\n", name.c_str(), file_name.c_str());
        }
    }
    // What no scene asks for any more (streets that changed) goes, so the folder holds one file a
    // walkable geometry.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string n = entry.path().filename().string();
        if (n.rfind("navmesh-", 0) == 0 && !needed.count(n)) {
            fs::remove(entry.path(), ec);
            std::printf("removed %s (no scene needs it)\n", n.c_str());
        }
    }
    TemplateLibrary::clear();
    SceneManager::reset();
    return failed == 0 ? 0 : 2;
}
