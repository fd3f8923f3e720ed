// The scene's walkable surface (Recast) and the crowd that moves its agents on it (DetourCrowd).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/SceneExtension.h"
#include "platform/nav/NavMeshHit.h"
#include "platform/nav/NavMeshSettings.h"
#include "platform/physics/DebugLine.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class dtCrowd;
class dtNavMesh;
class dtNavMeshQuery;
class NavMeshAgent;
class Scene;

class NavMesh : public SceneExtension {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Navigation; }
    explicit NavMesh(Scene& scene);
    ~NavMesh() override;

    /// Builds the mesh from the scene's static (bodiless), enabled, non-trigger colliders on `layer_mask`
    /// (boxes and meshes; spheres and capsules count by their bounding boxes). Logs
    /// "navmesh built in X ms" (or "navmesh loaded from cache in X ms"). False when nothing walkable.
    bool build(const NavMeshSettings& settings, std::uint32_t layer_mask = 0xffffffffu);
    /// Builds from raw world-space triangles (three indices per triangle).
    bool build_from_triangles(const std::vector<float>& vertices, const std::vector<int>& triangles,
                              const NavMeshSettings& settings);
    bool built() const { return nav_ != nullptr; }
    /// Why the last build refused the scene's geometry (a world too large for the grid limits,
    /// a point that is not finite, a cell size of 0); empty when it did not.
    const std::string& refusal() const { return refusal_; }

    /// Grid limits when the settings give none ("nav/max_cells", "nav/max_memory_mb"): about a
    /// 600 m square at 0.3 m cells, within what a phone can spare for one build.
    static constexpr int k_default_max_cells = 4'000'000;
    static constexpr int k_default_max_memory_mb = 256;
    /// Build memory per grid cell (heightfield, compact heightfield, regions), bytes: an estimate.
    static constexpr double k_bytes_per_cell = 48.0;
    const NavMeshSettings& settings() const { return settings_; }

    /// The nearest navmesh point within `max_distance` metres of `source`.
    bool find_nearest(Vec3 source, NavMeshHit& hit, float max_distance) const;
    /// The same on the active scene's navmesh (false without one).
    static bool sample_position(Vec3 source, NavMeshHit& hit, float max_distance);
    /// Length of the shortest walkable path between two points, metres; negative when there is none.
    float path_length(Vec3 from, Vec3 to) const;

    /// Outline of every navmesh polygon, for the debug overlay.
    void debug_lines(std::vector<DebugLine>& out) const;

    /// Folder for cached builds (keyed by a hash of the geometry and settings); empty: no cache.
    static void set_cache_folder(std::filesystem::path folder) { cache_folder_ = std::move(folder); }
    static const std::filesystem::path& cache_folder() { return cache_folder_; }
    /// Folder of navmeshes built ahead with the content (`--bake-navmesh`), read only and looked in
    /// before the cache folder; empty: none. Logs "navmesh loaded from the built-ahead file in X ms".
    static void set_baked_folder(std::filesystem::path folder) { baked_folder_ = std::move(folder); }
    static const std::filesystem::path& baked_folder() { return baked_folder_; }
    /// The key a scene's navmesh is kept under: a hash of the walkable geometry `build` would use
    /// (from a running scene or one only loaded) and of the settings.
    static std::uint64_t content_key(const Scene& scene, const NavMeshSettings& settings,
                                     std::uint32_t layer_mask = 0xffffffffu);
    /// The file a navmesh of that key is kept in, in either folder.
    static std::string file_name(std::uint64_t key);
    /// Whether `file` holds a sound navmesh of that key; else `why` says what is wrong ("it is
    /// missing", "it was built from other geometry or settings", ...).
    static bool check_file(const std::filesystem::path& file, std::uint64_t key, std::string& why);
    /// Most agents one crowd moves at once.
    static constexpr int k_max_agents = 512;

    // [SceneExtension] agents move by the scaled frame time, after the frame's updates.
    void animate(Scene& scene, float dt) override;
    int order() const override { return -50; }

    // From the agents' enable and disable hooks.
    void add_agent(NavMeshAgent& agent);
    void remove_agent(NavMeshAgent& agent);
    dtCrowd* crowd() const { return crowd_; }
    const dtNavMesh* detour_mesh() const { return nav_; }
    dtNavMeshQuery* query() const { return query_; }

  private:
    friend class NavMeshAgent;
    void reset_mesh();
    bool fits_limits(const std::vector<float>& vertices, const NavMeshSettings& settings);
    bool init_from_data(unsigned char* data, int size);
    bool load_cache(const std::filesystem::path& file, std::uint64_t hash);
    /// Reads a kept navmesh: on success `data` (from dtAlloc, `size` bytes) is the caller's; else
    /// `why` says what was wrong with the file (empty when there is none).
    static bool read_cache(const std::filesystem::path& file, std::uint64_t hash, unsigned char*& data,
                           int& size, std::string& why);
    void save_cache(const std::filesystem::path& file, std::uint64_t hash, const unsigned char* data,
                    int size);
    bool place(NavMeshAgent& agent);

    Scene& scene_;
    NavMeshSettings settings_;
    dtNavMesh* nav_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavMeshAgent*> agents_;
    std::string refusal_;
    static inline std::filesystem::path cache_folder_;
    static inline std::filesystem::path baked_folder_;
};
