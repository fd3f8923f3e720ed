// Our physics step, crowd update and ray casts against the bare Bullet and DetourCrowd libraries,
// each pair on the same world in the same process.
#include "platform/app/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneDriver.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

namespace {
// Pairs each platform benchmark with one that drives the library directly, and reports counters
// that show whether both did like work. make_block() is the common source of the layout: OurWorld
// turns it into scene objects, BareWorld into Bullet bodies, and NavCity uses just its static part
// for a navmesh. Random input comes from fixed seeds, so both sides of a pair get the same bodies,
// rays, starts and goals. Worlds are built before the timed loop, which then holds only the steps,
// casts or updates.
constexpr float k_step = 0.02f;
constexpr int k_bodies = 500;
constexpr int k_agents = 200;
constexpr int k_rays = 1000;

// [City block] a 200 m ground slab, a 6 x 6 grid of 12 m buildings, and 500 mixed bodies above.
struct Block {
    // The position is the centre and the size is the full edge lengths, not half extents.
    struct Static {
        Vec3 position, size;
    };
    struct Body {
        int kind; // 0 box, 1 sphere, 2 capsule
        Vec3 position;
    };
    std::vector<Static> statics;
    std::vector<Body> bodies;
};

// Building centres run from -75 to 75 in steps of 30, which leaves 18 m streets between the 12 m
// blocks; a centre height of 6 stands them on the ground at y = 0. The kinds take turns by i % 3,
// giving 167 boxes, 167 spheres and 166 capsules.
Block make_block() {
    Block b;
    b.statics.push_back({Vec3(0, -0.5f, 0), Vec3(200, 1, 200)});
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < 6; ++k) {
            b.statics.push_back({Vec3(-75.0f + 30.0f * i, 6.0f, -75.0f + 30.0f * k), Vec3(12, 12, 12)});
        }
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-90.0f, 90.0f), y(1.0f, 20.0f);
    for (int i = 0; i < k_bodies; ++i) b.bodies.push_back({i % 3, Vec3(xz(rng), y(rng), xz(rng))});
    return b;
}

struct OurWorld {
    Scene scene{"bench"};
    OurWorld() {
        Log::set_echo(false);
        scene.begin();
        // The active scene is a static pointer to this member, so the destructor has to clear it
        // before the scene goes away.
        Scene::set_active(&scene);
        const Block block = make_block();
        for (const auto& s : block.statics) {
            GameObject& g = scene.create_object("Static");
            g.transform().set_position(s.position);
            g.add_component<BoxCollider>().set_size(s.size);
        }
        for (const auto& b : block.bodies) {
            GameObject& g = scene.create_object("Body");
            g.transform().set_position(b.position);
            if (b.kind == 0) g.add_component<BoxCollider>();
            if (b.kind == 1) g.add_component<SphereCollider>();
            if (b.kind == 2) g.add_component<CapsuleCollider>();
            g.add_component<Rigidbody>();
        }
        // Done here so that its work falls in the setup and not in the first timed step.
        scene.extension<PhysicsWorld>().sync();
    }
    ~OurWorld() { Scene::set_active(nullptr); }
    PhysicsWorld& world() { return scene.extension<PhysicsWorld>(); }
};

// Member order matters. The world keeps pointers to the four parts declared above it, so they are
// built first and destroyed last. Bodies come after the shapes and motion states they point to, so
// they are destroyed before them.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BareWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false); // the same setting our world uses
        const Block block = make_block();
        for (const auto& s : block.statics) {
            // Bullet takes half extents, so the 200 x 1 x 200 slab becomes 100 x 0.5 x 100.
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f));
            add(0.0f, s.position);
        }
        for (const auto& b : block.bodies) {
            // Sizes are written out here, while OurWorld relies on its colliders' defaults; the
            // two must agree for the comparison to hold. The capsule's 1.0 is the distance between
            // its cap centres, so it stands 2 m tall in all.
            if (b.kind == 0) shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f)));
            if (b.kind == 1) shapes.push_back(std::make_unique<btSphereShape>(0.5f));
            if (b.kind == 2) shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
            add(1.0f, b.position);
        }
    }
    // Uses the shape pushed last, so the caller must push one before each call. A mass of 0 makes
    // the body static in Bullet, and its inertia then stays zero.
    void add(float mass, Vec3 p) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shapes.back()->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(
            btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z))));
        btRigidBody::btRigidBodyConstructionInfo info(mass, states.back().get(), shapes.back().get(),
                                                      inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    ~BareWorld() {
        // The vectors are destroyed before the world, which would otherwise still hold pointers to
        // freed bodies when its own destructor runs.
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
};

// (a) 500 bodies at 50 Hz. Both run the same 500 steps (10 s) from the same start.
void BM_OurPhysicsStep(benchmark::State& state) {
    OurWorld w;
    for (auto _ : state) SceneDriver::run_fixed_update(w.scene, k_step);
}
BENCHMARK(BM_OurPhysicsStep)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_BareBulletStep(benchmark::State& state) {
    BareWorld w;
    // With 0 substeps Bullet advances by exactly the time given, once per call, with no leftover
    // time carried over. That matches one fixed update on our side.
    for (auto _ : state) w.world.stepSimulation(k_step, 0, k_step);
}
BENCHMARK(BM_BareBulletStep)->Iterations(500)->Unit(benchmark::kMicrosecond);

// (c) 1,000 ray casts into the city block (bodies settled for 2 s first).
std::vector<std::pair<Vec3, Vec3>> make_rays() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> xz(-95.0f, 95.0f), d(-1.0f, 1.0f);
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < k_rays; ++i) {
        // Rays start at 30, above the 12 m roofs and the highest body spawn at 20. The most
        // slanted direction, (1, -1.5, 1), has y = -0.73 once normalized and reaches the ground
        // after about 41 m, well within the 100 m cast. It drifts 20 m along each axis, so a ray
        // starting at x = 95 can pass beyond the slab's edge at 100 and miss.
        const Vec3 origin(xz(rng), 30.0f, xz(rng));
        rays.push_back({origin, glm::normalize(Vec3(d(rng), -1.5f, d(rng)))});
    }
    return rays;
}

void BM_OurRaycasts(benchmark::State& state) {
    OurWorld w;
    for (int i = 0; i < 100; ++i) SceneDriver::run_fixed_update(w.scene, k_step);
    const auto rays = make_rays();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [o, dir] : rays) {
            RaycastHit hit;
            hits += w.world().raycast(o, dir, hit, 100.0f) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    // Hits add up over all passes, and nothing moves between them, so the division gives the hits
    // of one pass. Compare it with the other benchmark of the pair.
    state.counters["hits_per_pass"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OurRaycasts)->Unit(benchmark::kMicrosecond);

void BM_BareBulletRaycasts(benchmark::State& state) {
    BareWorld w;
    for (int i = 0; i < 100; ++i) w.world.stepSimulation(k_step, 0, k_step);
    const auto rays = make_rays();
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [o, dir] : rays) {
            const btVector3 from(o.x, o.y, o.z);
            // Bullet wants end points where our call takes a direction and a length, so the 100 m
            // range is turned into a point. The callback keeps the closest hit, so each ray needs
            // a fresh one.
            const Vec3 e = o + dir * 100.0f;
            const btVector3 to(e.x, e.y, e.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            w.world.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits_per_pass"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BareBulletRaycasts)->Unit(benchmark::kMicrosecond);

// (b) 200 crowd agents on a city-grid navmesh, each walking to a random corner of the grid.
struct NavCity {
    Scene scene{"nav bench"};
    std::vector<Vec3> starts, goals;
    NavCity() {
        Log::set_echo(false);
        scene.begin();
        Scene::set_active(&scene);
        const Block block = make_block();
        for (const auto& s : block.statics) {
            GameObject& g = scene.create_object("Static");
            g.transform().set_position(s.position);
            g.add_component<BoxCollider>().set_size(s.size);
        }
        NavMeshSettings settings;
        settings.cell_size = 0.5f;
        // The mesh is built from the colliders, so the ground and buildings must be in place
        // first. The block's loose bodies are left out.
        scene.extension<NavMesh>().build(settings);
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> street(0, 6);
        std::uniform_real_distribution<float> along(-95.0f, 95.0f);
        // Streets run between the buildings at x, z = -90, -60, ... 90.
        const auto spot = [&] {
            // Picks one of seven street lines, for example 3 gives -90 + 90 = 0. A random bit then
            // decides whether the line fixes x or z, and the other coordinate stays within 95,
            // inside the slab's edge at 100.
            const float line = -90.0f + 30.0f * static_cast<float>(street(rng));
            return (rng() & 1) ? Vec3(line, 0, along(rng)) : Vec3(along(rng), 0, line);
        };
        for (int i = 0; i < k_agents; ++i) {
            // Start i and goal i belong to the same agent, and both crowd benchmarks index them
            // that way.
            starts.push_back(spot());
            goals.push_back(spot());
        }
    }
    ~NavCity() { Scene::set_active(nullptr); }
    NavMesh& mesh() { return scene.extension<NavMesh>(); }
};

void BM_OurCrowdUpdate(benchmark::State& state) {
    NavCity city;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < k_agents; ++i) {
        GameObject& g = city.scene.create_object("Agent");
        g.transform().set_position(city.starts[static_cast<std::size_t>(i)]);
        auto& a = g.add_component<NavMeshAgent>();
        a.set_destination(city.goals[static_cast<std::size_t>(i)]);
        agents.push_back(&a);
    }
    // Calls the navmesh directly, so the rest of a scene frame isn't in the figure.
    for (auto _ : state) city.mesh().animate(city.scene, 1.0f / 60.0f);
    state.counters["on_mesh"] = static_cast<double>(
        std::count_if(agents.begin(), agents.end(), [](auto* a) { return a->is_on_nav_mesh(); }));
}
// Agents keep walking from one iteration to the next, so the fixed count makes both crowds cover
// the same 10 s of movement.
BENCHMARK(BM_OurCrowdUpdate)->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_BareCrowdUpdate(benchmark::State& state) {
    // Supplies only the mesh, starts and goals; no NavMeshAgent is added to its scene. The crowd
    // points into this mesh, so it is freed before the city goes out of scope.
    NavCity city;
    dtCrowd* crowd = dtAllocCrowd();
    // The 2.0 is the largest agent radius the crowd will plan for. The cast is there because
    // init() takes a non-const mesh.
    crowd->init(NavMesh::k_max_agents, 2.0f, const_cast<dtNavMesh*>(city.mesh().detour_mesh()));
    dtNavMeshQuery* query = city.mesh().query();
    dtQueryFilter filter;
    int placed = 0;
    for (int i = 0; i < k_agents; ++i) {
        // Half extents of the search box: a point snaps to a polygon within 2 m sideways and 4 m
        // up or down.
        const float ext[3] = {2.0f, 4.0f, 2.0f};
        dtPolyRef ref = 0, goal_ref = 0;
        float p[3], g[3];
        query->findNearestPoly(&city.starts[static_cast<std::size_t>(i)].x, ext, &filter, &ref, p);
        query->findNearestPoly(&city.goals[static_cast<std::size_t>(i)].x, ext, &filter, &goal_ref, g);
        // A zero reference means no polygon was found near the start, so this agent is skipped and
        // not counted in on_mesh.
        if (!ref) continue;
        dtCrowdAgentParams params{};
        params.radius = 0.5f;
        params.height = 2.0f;
        params.maxAcceleration = 8.0f;
        params.maxSpeed = 3.5f;
        params.collisionQueryRange = 6.0f;
        params.pathOptimizationRange = 15.0f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        params.obstacleAvoidanceType = 1;
        params.separationWeight = 2.0f;
        const int idx = crowd->addAgent(p, &params);
        // addAgent() returns -1 when the crowd is full. An agent without a goal polygon is still
        // placed and counted, but gets no move request.
        if (idx >= 0 && goal_ref) crowd->requestMoveTarget(idx, goal_ref, g);
        placed += idx >= 0 ? 1 : 0;
    }
    for (auto _ : state) crowd->update(1.0f / 60.0f, nullptr);
    state.counters["on_mesh"] = placed;
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_BareCrowdUpdate)->Iterations(600)->Unit(benchmark::kMicrosecond);
} // namespace
