#include "platform/nav/NavMesh.h"

#include "platform/app/Log.h"
#include "platform/app/Settings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace {
constexpr std::uint64_t k_cache_format = 1;
constexpr unsigned short k_walkable_flag = 1;
constexpr int k_max_path = 256;

// The twelve triangles of a box from its eight corners (bit 0: +x, bit 1: +y, bit 2: +z), wound so
// that the top faces up and the bottom faces down.
constexpr int k_box_triangles[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};

struct Geometry {
    std::vector<float> vertices;
    std::vector<int> triangles;
    // The bits of i pick the signs, so corner 5 (binary 101) is +x, -y, +z. Indices are shifted by
    // base, the vertex count before the call: a second box starts at 8 and its first triangle is
    // 8, 10, 9. Corners go through the transform, so the object's placement is already in the
    // vertices.
    void add_box(const Transform& t, Vec3 center, Vec3 half) {
        const int base = static_cast<int>(vertices.size() / 3);
        for (int i = 0; i < 8; ++i) {
            const Vec3 local = center + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                             (i & 4) ? half.z : -half.z);
            const Vec3 p = t.transform_point(local);
            vertices.insert(vertices.end(), {p.x, p.y, p.z});
        }
        for (int k : k_box_triangles) triangles.push_back(base + k);
    }
    // The collider's centre is added in local space, before the transform. Vertices that no
    // triangle uses are copied too, so they still count in the bounds fits_limits() measures.
    void add_mesh(const Transform& t, const MeshCollider& m) {
        const int base = static_cast<int>(vertices.size() / 3);
        const int n = static_cast<int>(m.vertices().size());
        for (const Vec3& v : m.vertices()) {
            const Vec3 p = t.transform_point(v + m.center());
            vertices.insert(vertices.end(), {p.x, p.y, p.z});
        }
        const auto& tris = m.triangles();
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            // n counts this mesh's own vertices. With base added, an index outside 0 to n - 1
            // would reach into another collider's vertices or past the list, so the triangle is
            // dropped. The loop bound ignores a trailing group of fewer than three indices.
            if (std::min({tris[i], tris[i + 1], tris[i + 2]}) < 0 ||
                std::max({tris[i], tris[i + 1], tris[i + 2]}) >= n)
                continue;
            triangles.insert(triangles.end(), {base + tris[i], base + tris[i + 1], base + tris[i + 2]});
        }
    }
};

// The Recast intermediate products of one build, freed together.
struct RecastWork {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // Runs on every way out of build_from_triangles(), so a failing step needs no cleanup of its
    // own. Stages not reached are still null, which the Recast free functions accept.
    ~RecastWork() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

// h is the running state: passing one call's result to the next hashes several blocks as if they
// were one. The first call of a chain passes the FNV offset basis.
std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// The result names the cache file, so each input that shapes the mesh has to go in; one left out
// would let a stale file pass as current. Raw bytes are hashed, so even the same triangles in
// another order give another file. A new k_cache_format retires the earlier files when the build
// steps change.
std::uint64_t content_hash(const std::vector<float>& v, const std::vector<int>& t, const NavMeshSettings& s) {
    std::uint64_t h = 14695981039346656037ull;
    h = fnv1a(h, &k_cache_format, sizeof k_cache_format);
    h = fnv1a(h, v.data(), v.size() * sizeof(float));
    h = fnv1a(h, t.data(), t.size() * sizeof(int));
    // Copied into a plain array so that padding in the settings struct cannot leak into the hash.
    const float f[] = {s.agent_radius,    s.agent_height, s.agent_max_climb,
                       s.agent_max_slope, s.cell_size,    s.cell_height};
    h = fnv1a(h, f, sizeof f);
    h = fnv1a(h, &s.min_region_size, sizeof s.min_region_size);
    return h;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::string ms_text(double ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", ms);
    return buf;
}
} // namespace

NavMesh::NavMesh(Scene& scene) : scene_(scene) {}

// Agents can outlive the mesh, so their links to it are cut before anything is freed.
NavMesh::~NavMesh() {
    for (NavMeshAgent* a : agents_) {
        a->mesh_ = nullptr;
        a->crowd_index_ = -1;
    }
    reset_mesh();
}

// Crowd indices mean nothing once the crowd is gone, so they go back to -1 and animate() places
// the agents in the next crowd. The crowd and the query point into the mesh and are therefore
// freed before it. Calling this with nothing built does no harm, as the Detour free functions
// accept null.
void NavMesh::reset_mesh() {
    for (NavMeshAgent* a : agents_) a->crowd_index_ = -1;
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(nav_);
    crowd_ = nullptr;
    query_ = nullptr;
    nav_ = nullptr;
}

// [Build]

namespace {
// The walkable geometry of a scene: its static (bodiless), enabled, non-trigger colliders on the
// mask's layers. The same in a loaded scene that has not run yet (the content tools, the scene
// checker) as in the running game before its first frame, so that both agree on the content key.
Geometry gather(const Scene& scene, std::uint32_t layer_mask) {
    Geometry geo;
    for (Collider* c : scene.find_objects_of_type<Collider>()) {
        if (!c->enabled() || !c->game_object().active_in_hierarchy() || c->is_trigger()) continue;
        if (!(layer_mask & (1u << static_cast<unsigned>(c->game_object().layer())))) continue;
        if (c->attached_rigidbody()) continue; // bodies move (parked cars drive off): they are no ground
        const Transform& t = c->transform();
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            geo.add_box(t, box->center(), box->size() * 0.5f);
        } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
            geo.add_mesh(t, *mesh);
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
            geo.add_box(t, sphere->center(), Vec3(sphere->radius()));
        } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
            Vec3 half(capsule->radius());
            half[std::clamp(capsule->direction(), 0, 2)] = capsule->height() * 0.5f;
            geo.add_box(t, capsule->center(), half);
        }
    }
    return geo;
}
} // namespace

bool NavMesh::build(const NavMeshSettings& settings, std::uint32_t layer_mask) {
    const Geometry geo = gather(scene_, layer_mask);
    return build_from_triangles(geo.vertices, geo.triangles, settings);
}

std::uint64_t NavMesh::content_key(const Scene& scene, const NavMeshSettings& settings,
                                   std::uint32_t layer_mask) {
    const Geometry geo = gather(scene, layer_mask);
    return content_hash(geo.vertices, geo.triangles, settings);
}

std::string NavMesh::file_name(std::uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return name;
}

// Takes ownership of data, which must come from Detour's allocator: on success the mesh frees it
// with its tile, and on failure it is freed here, so callers must not touch it afterwards. Expects
// reset_mesh() to have run. It leaves nav_, query_ and crowd_ all set or all null, which is why
// other methods test just one of them.
bool NavMesh::init_from_data(unsigned char* data, int size) {
    nav_ = dtAllocNavMesh();
    if (!nav_ || dtStatusFailed(nav_->init(data, size, DT_TILE_FREE_DATA))) {
        // A refused tile (e.g. a damaged cache file) stays ours to free.
        dtFreeNavMesh(nav_);
        dtFree(data);
        nav_ = nullptr;
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    crowd_ = dtAllocCrowd();
    // The crowd is told to expect agents of at least radius 2, or twice the baked radius if that
    // is more: 0.5 gives 2 and 1.5 gives 3.
    if (!query_ || dtStatusFailed(query_->init(nav_, 4096)) || !crowd_ ||
        !crowd_->init(k_max_agents, std::max(settings_.agent_radius * 2.0f, 2.0f), nav_)) {
        reset_mesh();
        return false;
    }
    // The agents' avoidance (type 1): 5 directions, 2 rings, 2 refinements — about a fifth of the
    // crowd's default sampling, which alone cost more than the rest of a 100-enemy fight.
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(1);
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(1, &avoidance);
    return true;
}

// Has to pass before the voxel grid is sized and allocated, because a single collider far away can
// stretch the bounds enough to exhaust memory. Needs at least one vertex, which the caller checks;
// with none the bounds would stay infinite. A refusal is logged and also kept in refusal_.
bool NavMesh::fits_limits(const std::vector<float>& verts, const NavMeshSettings& s) {
    auto refuse = [&](std::string why) {
        refusal_ = "the navmesh of scene '" + scene_.name() + "' is not built: " + std::move(why);
        Log::error(refusal_);
        return false;
    };
    // Written as !(x > 0) so that NaN is refused as well.
    if (!(s.cell_size > 0.0f) || !(s.cell_height > 0.0f) || !std::isfinite(s.cell_size) ||
        !std::isfinite(s.cell_height))
        return refuse("cell_size and cell_height must be above 0");
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t i = 0; i + 2 < verts.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const double v = verts[i + static_cast<std::size_t>(k)];
            if (!std::isfinite(v)) return refuse("a walkable collider lies at a point that is not finite");
            lo[k] = std::min(lo[k], v);
            hi[k] = std::max(hi[k], v);
        }
    }
    // The grid Recast would allocate, counted in doubles so that no size can overflow.
    const double width = std::ceil((hi[0] - lo[0]) / s.cell_size) + 1.0;
    const double depth = std::ceil((hi[2] - lo[2]) / s.cell_size) + 1.0;
    const double levels = std::ceil((hi[1] - lo[1]) / s.cell_height) + 1.0;
    const double cells = width * depth;
    // A limit of zero or less in the settings counts as 1.
    const double max_cells = std::max(1, Settings::get_int("/nav/max_cells", k_default_max_cells));
    const double max_mb = std::max(1, Settings::get_int("/nav/max_memory_mb", k_default_max_memory_mb));
    const double mb = cells * k_bytes_per_cell / (1024.0 * 1024.0);
    char text[320];
    if (cells > max_cells || mb > max_mb) {
        std::snprintf(
            text, sizeof text,
            "its walkable colliders span %.4g x %.4g m, %.4g x %.4g cells of %g m (%.4g cells, about %.4g "
            "MB); the limit is %.0f cells and %.0f MB (settings nav/max_cells and nav/max_memory_mb)",
            hi[0] - lo[0], hi[2] - lo[2], width, depth, static_cast<double>(s.cell_size), cells, mb,
            max_cells, max_mb);
        return refuse(text);
    }
    // Recast keeps span heights in a few bits and clamps what lies above RC_SPAN_MAX_HEIGHT, which
    // would squash the upper floors together without an error.
    if (levels > static_cast<double>(RC_SPAN_MAX_HEIGHT)) {
        std::snprintf(text, sizeof text,
                      "its walkable colliders span %.4g m in height, more than %d cells of %g m",
                      hi[1] - lo[1], RC_SPAN_MAX_HEIGHT, static_cast<double>(s.cell_height));
        return refuse(text);
    }
    return true;
}

bool NavMesh::build_from_triangles(const std::vector<float>& verts, const std::vector<int>& tris,
                                   const NavMeshSettings& s) {
    const auto start = std::chrono::steady_clock::now();
    reset_mesh();
    refusal_.clear();
    settings_ = s;
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);
    if (nverts == 0 || ntris == 0) {
        Log::warning("navmesh: no walkable geometry in scene '" + scene_.name() + "'");
        return false;
    }

    // Built ahead with the content, or cached by an earlier run, for the same geometry and settings?
    const std::uint64_t hash = content_hash(verts, tris, s);
    if (!baked_folder_.empty() && load_cache(baked_folder_ / file_name(hash), hash)) {
        Log::info("navmesh loaded from the built-ahead file in " + ms_text(ms_since(start)) + " ms");
        return true;
    }
    std::filesystem::path cache_file;
    if (!cache_folder_.empty()) {
        cache_file = cache_folder_ / file_name(hash);
        if (load_cache(cache_file, hash)) {
            Log::info("navmesh loaded from cache in " + ms_text(ms_since(start)) + " ms");
            return true;
        }
    }

    if (!fits_limits(verts, s)) return false;

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = s.min_region_size * s.min_region_size;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastWork w;
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    w.solid = rcAllocHeightfield();
    if (!w.solid ||
        !rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Log::warning("navmesh: heightfield allocation failed");
        return false;
    }
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *w.solid,
                              cfg.walkableClimb)) {
        Log::warning("navmesh: rasterising failed");
        return false;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);
    w.compact = rcAllocCompactHeightfield();
    if (!w.compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.compact) ||
        !rcBuildDistanceField(&ctx, *w.compact) ||
        !rcBuildRegions(&ctx, *w.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Log::warning("navmesh: region building failed");
        return false;
    }
    w.contours = rcAllocContourSet();
    w.poly = rcAllocPolyMesh();
    w.detail = rcAllocPolyMeshDetail();
    if (!w.contours ||
        !rcBuildContours(&ctx, *w.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.contours) ||
        !w.poly || !rcBuildPolyMesh(&ctx, *w.contours, cfg.maxVertsPerPoly, *w.poly) || !w.detail ||
        !rcBuildPolyMeshDetail(&ctx, *w.poly, *w.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *w.detail)) {
        Log::warning("navmesh: polygon building failed");
        return false;
    }
    if (w.poly->npolys == 0) {
        Log::warning("navmesh: no walkable area in scene '" + scene_.name() + "'");
        return false;
    }
    // Recast reports the top of the voxel a surface lies in, one cell above a surface that sits
    // on a cell boundary (flat ground at a whole height): lower the mesh by that cell.
    for (int i = 0; i < w.detail->nverts; ++i) w.detail->verts[i * 3 + 1] -= cfg.ch;
    for (int i = 0; i < w.poly->npolys; ++i) {
        if (w.poly->areas[i] == RC_WALKABLE_AREA) w.poly->areas[i] = 0;
        w.poly->flags[i] = k_walkable_flag;
    }

    dtNavMeshCreateParams params{};
    params.verts = w.poly->verts;
    params.vertCount = w.poly->nverts;
    params.polys = w.poly->polys;
    params.polyAreas = w.poly->areas;
    params.polyFlags = w.poly->flags;
    params.polyCount = w.poly->npolys;
    params.nvp = w.poly->nvp;
    params.detailMeshes = w.detail->meshes;
    params.detailVerts = w.detail->verts;
    params.detailVertsCount = w.detail->nverts;
    params.detailTris = w.detail->tris;
    params.detailTriCount = w.detail->ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    rcVcopy(params.bmin, w.poly->bmin);
    rcVcopy(params.bmax, w.poly->bmax);
    params.bmin[1] -= cfg.ch;
    params.bmax[1] -= cfg.ch;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Log::warning("navmesh: Detour data creation failed");
        return false;
    }
    if (!cache_file.empty()) save_cache(cache_file, hash, data, size);
    if (!init_from_data(data, size)) {
        Log::warning("navmesh: Detour initialisation failed");
        return false;
    }
    Log::info("navmesh built in " + ms_text(ms_since(start)) + " ms");
    return true;
}

// [Cache] a file: magic, content hash, data size, data checksum, then the Detour data. Anything
// that does not match (an old, foreign, cut or damaged file) is ignored and rebuilt, because
// Detour trusts the bytes it is given.

namespace {
constexpr char k_cache_magic[8] = {'M', 'H', 'N', 'A', 'V', 'M', '0', '1'};
// Written and read as raw memory: four 8-byte fields, 32 bytes with no padding. A change of layout
// needs a new magic so that older files are turned away at the first test.
struct CacheHeader {
    char magic[8];
    std::uint64_t hash;
    std::uint64_t size;
    std::uint64_t checksum;
};
} // namespace

bool NavMesh::read_cache(const std::filesystem::path& file, std::uint64_t hash, unsigned char*& data,
                         int& size, std::string& why) {
    data = nullptr;
    size = 0;
    why.clear();
    std::error_code ec;
    const std::uintmax_t length = std::filesystem::file_size(file, ec);
    if (ec) return false; // no such file: nothing to say
    std::ifstream in(file, std::ios::binary);
    CacheHeader h{};
    if (!in || length < sizeof h || !in.read(reinterpret_cast<char*>(&h), sizeof h)) {
        why = "it is shorter than its header";
        return false;
    }
    if (std::memcmp(h.magic, k_cache_magic, sizeof h.magic) != 0) {
        why = "it is no navmesh file of this game";
        return false;
    }
    if (h.hash != hash) {
        why = "it was built from other geometry or settings";
        return false;
    }
    // The data must be exactly what the file holds after the header, and no more than Detour
    // takes: a header that claims more (a cut or damaged file, or one made to lie) is refused
    // before anything of that size is allocated.
    const std::uintmax_t held = length - sizeof h;
    if (h.size == 0 || h.size != held ||
        h.size > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        why = "its header claims " + std::to_string(h.size) + " bytes of data, the file holds " +
              std::to_string(held);
        return false;
    }
    auto* bytes = static_cast<unsigned char*>(dtAlloc(static_cast<int>(h.size), DT_ALLOC_PERM));
    if (!bytes) {
        why = "no memory for its " + std::to_string(h.size) + " bytes";
        return false;
    }
    if (!in.read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(h.size))) {
        dtFree(bytes);
        why = "it could not be read";
        return false;
    }
    if (fnv1a(14695981039346656037ull, bytes, static_cast<std::size_t>(h.size)) != h.checksum) {
        dtFree(bytes);
        why = "its data does not match its checksum";
        return false;
    }
    data = bytes;
    size = static_cast<int>(h.size);
    return true;
}

bool NavMesh::check_file(const std::filesystem::path& file, std::uint64_t hash, std::string& why) {
    unsigned char* data = nullptr;
    int size = 0;
    if (!read_cache(file, hash, data, size, why)) {
        if (why.empty()) why = "it is missing";
        return false;
    }
    dtFree(data);
    return true;
}

bool NavMesh::load_cache(const std::filesystem::path& file, std::uint64_t hash) {
    unsigned char* data = nullptr;
    int size = 0;
    std::string why;
    if (!read_cache(file, hash, data, size, why)) {
        // A file that is there but not to be trusted is replaced by the build that follows.
        if (!why.empty()) Log::warning("navmesh: ignoring " + file.string() + ": " + why);
        return false;
    }
    return init_from_data(data, size);
}

// Failing to save costs a rebuild next time and nothing else, so it only warns. An error from
// create_directories is not looked at, since the write below would then fail as well. The
// temporary file sits in the same folder, so the rename stays on one volume.
void NavMesh::save_cache(const std::filesystem::path& file, std::uint64_t hash, const unsigned char* data,
                         int size) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    CacheHeader h{};
    std::memcpy(h.magic, k_cache_magic, sizeof h.magic);
    h.hash = hash;
    h.size = static_cast<std::uint64_t>(size);
    h.checksum = fnv1a(14695981039346656037ull, data, static_cast<std::size_t>(size));
    // Written aside and renamed, so a run killed half way never leaves a cut file under the real name.
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(data), size);
        if (!out) {
            Log::warning("navmesh: could not write cache file " + file.string());
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    // Comes after the block above so that the stream is closed and its data written out before the
    // file takes its real name.
    std::filesystem::rename(temp, file, ec);
    if (ec) Log::warning("navmesh: could not write cache file " + file.string());
}

// [Queries]

bool NavMesh::find_nearest(Vec3 source, NavMeshHit& hit, float max_distance) const {
    hit = NavMeshHit{};
    if (!query_ || !(max_distance >= 0.0f)) return false;
    const float ext[3] = {max_distance, max_distance, max_distance};
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&source.x, ext, &filter, &ref, nearest)) || !ref) return false;
    const Vec3 p(nearest[0], nearest[1], nearest[2]);
    const float d = glm::length(p - source);
    // Detour searches a box, but the limit is a sphere: with max_distance 2, a point 1.5 away on
    // both x and z lies in the box yet is 2.12 away and is refused.
    if (d > max_distance) return false;
    hit.position = p;
    hit.distance = d;
    hit.hit = true;
    return true;
}

bool NavMesh::sample_position(Vec3 source, NavMeshHit& hit, float max_distance) {
    Scene* scene = Scene::active();
    NavMesh* mesh = scene ? scene->find_extension<NavMesh>() : nullptr;
    if (!mesh) {
        hit = NavMeshHit{};
        return false;
    }
    return mesh->find_nearest(source, hit, max_distance);
}

// Returns -1 when there is no mesh, when either end has no surface within 2 m sideways and 4 m up
// or down, or when no complete route exists. A route through more than k_max_path polygons is cut
// short by findPath and so counts as no route too.
float NavMesh::path_length(Vec3 from, Vec3 to) const {
    if (!query_) return -1.0f;
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtQueryFilter filter;
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    query_->findNearestPoly(&from.x, ext, &filter, &a, pa);
    query_->findNearestPoly(&to.x, ext, &filter, &b, pb);
    if (!a || !b) return -1.0f;
    dtPolyRef path[k_max_path];
    int count = 0;
    if (dtStatusFailed(query_->findPath(a, b, pa, pb, &filter, path, &count, k_max_path)) || count == 0)
        return -1.0f;
    float straight[k_max_path * 3];
    int n = 0;
    query_->findStraightPath(pa, pb, path, count, straight, nullptr, nullptr, &n, k_max_path);
    // A partial path ends short of the goal: there is no way through.
    if (path[count - 1] != b) return -1.0f;
    // Adds up the legs between corners: (0,0,0), (3,0,4), (3,0,10) give 5 + 6 = 11.
    float length = 0.0f;
    for (int i = 1; i < n; ++i) {
        length += glm::length(Vec3(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]) -
                              Vec3(straight[i * 3 - 3], straight[i * 3 - 2], straight[i * 3 - 1]));
    }
    return length;
}

void NavMesh::debug_lines(std::vector<DebugLine>& out) const {
    if (!nav_) return;
    const dtNavMesh& m = *nav_;
    const Color colour(0.0f, 0.75f, 1.0f, 1.0f);
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* tile = m.getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            // The modulo closes the outline: four corners give edges 0-1, 1-2, 2-3 and 3-0. Lines
            // are lifted by 0.05 so that the ground does not hide them.
            for (int k = 0; k < poly.vertCount; ++k) {
                const float* a = &tile->verts[poly.verts[k] * 3];
                const float* b = &tile->verts[poly.verts[(k + 1) % poly.vertCount] * 3];
                out.push_back({Vec3(a[0], a[1] + 0.05f, a[2]), Vec3(b[0], b[1] + 0.05f, b[2]), colour});
            }
        }
    }
}

// [Agents]

namespace {
// A dynamic body thrown upwards faster than this (m/s), or whose velocity differs from the one its
// agent gave it by more than this plus the agent's own speed (a body blocked by something differs
// by at most that), was pushed: physics flies it until it comes to rest.
constexpr float k_push_speed = 2.0f;
// An airborne body slower than this (m/s) for this long (s) has landed.
constexpr float k_rest_speed = 0.5f;
constexpr float k_rest_time = 0.3f;
// Physics may settle a driven body this far (metres) from where its agent put it without the
// agent following it (a larger jump is game code moving the object: the agent warps there).
constexpr float k_settle_distance = 1.0f;

/// The agent's own dynamic (simulated, not kinematic) body, or null.
Rigidbody* dynamic_body(const NavMeshAgent& agent) {
    Rigidbody* b = agent.get_component<Rigidbody>();
    return b && b->is_active_and_enabled() && !b->is_kinematic() ? b : nullptr;
}

// With a driven speed of 3 the threshold is 5: a body stopped by a wall differs by 3 and is not
// pushed, while one knocked back at 6 differs by 9 and is. Upward speed has its own lower limit of
// 2, whatever the agent's speed.
bool was_pushed(const Rigidbody& body, Vec3 driven) {
    const Vec3 extra = body.velocity() - driven;
    return extra.y > k_push_speed || glm::length(extra) > k_push_speed + glm::length(driven);
}
} // namespace

// The agent joins agents_ even when it cannot be placed yet, because animate() goes through that
// list and tries again. It must not be added twice.
void NavMesh::add_agent(NavMeshAgent& agent) {
    agent.mesh_ = this;
    agent.crowd_index_ = -1;
    agent.params_dirty_ = true;
    agents_.push_back(&agent);
    // An agent switched on while its body flies (a tank knocked out of range) waits for it to land.
    if (Rigidbody* body = dynamic_body(agent)) {
        if (glm::length(body->velocity()) > k_push_speed) agent.airborne_ = true;
        if (agent.airborne_) {
            agent.rest_time_ = 0.0f;
            return;
        }
    } else {
        agent.airborne_ = false;
    }
    // Without a crowd the agent just waits with index -1. A failed place() needs no handling
    // either, for the same reason.
    if (crowd_) place(agent);
}

void NavMesh::remove_agent(NavMeshAgent& agent) {
    // Ignores an agent that is not registered here, for example on a second removal.
    if (agent.mesh_ != this) return;
    if (crowd_ && agent.crowd_index_ >= 0) crowd_->removeAgent(agent.crowd_index_);
    agent.crowd_index_ = -1;
    agent.mesh_ = nullptr;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

// Puts the agent into the crowd at the nearest surface point and snaps the object there. Callers
// make sure a crowd exists. On false, with no surface near or the crowd full, the object is left
// where it was and the index stays -1, so animate() can try again.
bool NavMesh::place(NavMeshAgent& agent) {
    Transform& t = agent.transform();
    // base_offset is the height of the object's origin above the ground: at y 3 with an offset of
    // 1, the search starts at y 2.
    const Vec3 surface = t.position() - Vec3(0.0f, agent.base_offset, 0.0f);
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtQueryFilter filter;
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&surface.x, ext, &filter, &ref, nearest)) || !ref)
        return false;
    dtCrowdAgentParams params{};
    params.radius = agent.radius_;
    params.height = agent.height_;
    params.maxAcceleration = agent.acceleration_;
    params.maxSpeed = agent.speed_;
    params.collisionQueryRange = agent.radius_ * 12.0f;
    params.pathOptimizationRange = agent.radius_ * 30.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 1;
    params.separationWeight = 2.0f;
    const int index = crowd_->addAgent(nearest, &params);
    if (index < 0) return false;
    agent.crowd_index_ = index;
    agent.params_dirty_ = false;
    agent.airborne_ = false;
    t.set_position(Vec3(nearest[0], nearest[1] + agent.base_offset, nearest[2]));
    // Taken after the move, or animate() would mistake this placement for game code moving the
    // object.
    agent.written_pose_ = t.pose_version();
    agent.written_position_ = t.position();
    agent.driven_velocity_ = Vec3(0.0f);
    if (Rigidbody* body = dynamic_body(agent)) body->set_velocity(Vec3(0.0f));
    // A new crowd entry knows no target, so a destination set earlier has to be requested again.
    if (agent.has_destination_ && !agent.stopped_) agent.request_target();
    return true;
}

void NavMesh::animate(Scene& /*scene*/, float dt) {
    // Nothing moves without a mesh or while time stands still; a NaN dt is refused too.
    if (!crowd_ || !(dt > 0.0f)) return;
    for (NavMeshAgent* a : agents_) {
        Rigidbody* body = dynamic_body(*a);
        // An agent without a dynamic body cannot fly. This also lets the next block use body
        // without a null test.
        if (!body) a->airborne_ = false;
        if (a->airborne_) {
            // Physics owns the object until it has come to rest where the agent can stand.
            a->rest_time_ = glm::length(body->velocity()) < k_rest_speed ? a->rest_time_ + dt : 0.0f;
            // The rest time restarts whenever the body speeds up again; at 0.016 s a frame it
            // takes 19 slow frames in a row to reach 0.3. If place() finds no surface, airborne_
            // stays set and it is tried again each frame while the body rests.
            if (a->rest_time_ >= k_rest_time) place(*a);
            continue;
        }
        // driven_velocity_ is what this function gave the body last frame, so the difference is
        // what physics added. The agent leaves the crowd at once, otherwise the write-back below
        // would overwrite the push.
        if (body && a->crowd_index_ >= 0 && was_pushed(*body, a->driven_velocity_)) {
            crowd_->removeAgent(a->crowd_index_);
            a->crowd_index_ = -1;
            a->airborne_ = true;
            a->rest_time_ = 0.0f;
            continue;
        }
        // Takes in agents added before there was a mesh, those left from a rebuild and those that
        // went off the surface, with one try per frame.
        if (a->crowd_index_ < 0) {
            place(*a);
            continue;
        }
        // Game code moved the object: the agent goes with it. (Physics settling a driven body
        // a little is not a move: the agent's position stands.)
        if (a->transform().pose_version() != a->written_pose_) {
            // Without a dynamic body no physics can have nudged the object, so even the smallest
            // change counts as a move.
            const bool settled =
                body && glm::length(a->transform().position() - a->written_position_) < k_settle_distance;
            if (!settled) a->warp(a->transform().position());
            // Moved off the walkable surface (flung away, lifted onto a pile): out of the crowd
            // until it is placed again.
            if (a->crowd_index_ < 0) continue;
        }
        if (a->params_dirty_) a->push_params();
        if (!a->has_destination_ || a->stopped_) continue;
        const dtCrowdAgent* state = crowd_->getAgent(a->crowd_index_);
        // At least 5 cm, since an agent asked to stop at exactly 0 might never measure it.
        const float stop_at = std::max(a->stopping_distance, 0.05f);
        // Before the path is planned the distance is a straight line, which may cut through walls.
        const bool planned = state->targetState == DT_CROWDAGENT_TARGET_VALID;
        // The skip below is for agents already at full speed; one still limited by earlier braking
        // goes on, so that its speed can be raised again.
        if (planned && !a->arrived_ && state->params.maxSpeed == a->speed_) {
            // Far from the goal (the path is never shorter than the straight line): full speed.
            const float brake = a->speed_ * a->speed_ / (2.0f * std::max(a->acceleration_, 0.01f));
            // At speed 4 and acceleration 8 the braking distance is 16 / 16 = 1 m. With a stopping
            // distance of 0.5, agents more than 2 m away are skipped, which spares them the path
            // measurement. Comparing squares avoids the root.
            const float dx = state->targetPos[0] - state->npos[0], dz = state->targetPos[2] - state->npos[2];
            const float reach = stop_at + brake + 0.5f;
            if (dx * dx + dz * dz > reach * reach) continue;
        }
        const float remaining = a->remaining_distance();
        if (!a->arrived_ && planned && remaining <= stop_at) {
            a->arrived_ = true;
            // Dropping the target alone would let the agent coast on, so its velocities are
            // cleared as well.
            crowd_->resetMoveTarget(a->crowd_index_);
            dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowd_index_);
            for (int i = 0; i < 3; ++i) ag->vel[i] = ag->nvel[i] = ag->dvel[i] = 0.0f;
        } else if (a->arrived_ && remaining > stop_at + 0.1f) {
            // The extra 0.1 keeps an agent at the edge from switching back and forth: with a
            // stopping distance of 0.5 it arrives at 0.5 but sets off again only beyond 0.6.
            a->arrived_ = false;
            a->request_target();
        }
        if (!a->arrived_) {
            // Brakes in time to stand at the stopping distance: no faster than the speed from
            // which the agent's deceleration stops it over the distance left.
            const float gap = std::max(remaining - stop_at, 0.0f);
            // From v² = 2 · a · gap: with acceleration 8 and 0.25 m left, the limit is the root of
            // 4, or 2 m/s.
            const float limit = std::clamp(std::sqrt(2.0f * a->acceleration_ * gap), 0.3f, a->speed_);
            const dtCrowdAgent* ag = crowd_->getAgent(a->crowd_index_);
            // Skips changes too small to matter. The other parameters are copied so that nothing
            // but the speed changes.
            if (std::abs(ag->params.maxSpeed - limit) > 0.01f) {
                dtCrowdAgentParams p = ag->params;
                p.maxSpeed = limit;
                crowd_->updateAgentParameters(a->crowd_index_, &p);
            }
        }
    }
    // Runs once all agents are squared with their objects, so that each one steers around the
    // others' current places.
    crowd_->update(dt, nullptr);
    for (NavMeshAgent* a : agents_) {
        // Agents outside the crowd belong to physics or game code, so their transforms are left
        // alone.
        if (a->crowd_index_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowd_index_);
        Transform& t = a->transform();
        t.set_position(Vec3(ag->npos[0], ag->npos[1] + a->base_offset, ag->npos[2]));
        // Turning follows horizontal motion only, so slopes do not tilt the object. Below 0.05 the
        // direction is mostly noise and the old facing is kept.
        const Vec3 flat(ag->vel[0], 0.0f, ag->vel[2]);
        if (a->update_rotation && glm::length(flat) > 0.05f) {
            t.set_rotation(
                math::rotate_towards(t.rotation(), math::look_rotation(flat), a->angular_speed * dt));
        }
        // A driven dynamic body moves with the agent's velocity, so that physics pushes what it
        // drives into and a real push shows as a velocity the agent did not give it.
        if (Rigidbody* body = dynamic_body(*a)) {
            a->driven_velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
            body->set_velocity(a->driven_velocity_);
        }
        // Recorded after both the move and the turn, so that next frame a different version means
        // somebody else changed the object.
        a->written_pose_ = t.pose_version();
        a->written_position_ = t.position();
    }
}
