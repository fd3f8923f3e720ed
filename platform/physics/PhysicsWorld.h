// The scene's Bullet world: keeps bodies, colliders and joints in sync with the scene objects,
// steps at the fixed 0.02 s, sends trigger and collision events, and answers queries.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneExtension.h"
#include "platform/physics/Collision.h"
#include "platform/physics/DebugLine.h"
#include "platform/physics/PhysicsEnums.h"
#include "platform/physics/RaycastHit.h"

#include <cstdint>
#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;
class Collider;
class Joint;
class Rigidbody;
class Scene;
class TriggerDepthSolver;

class PhysicsWorld : public SceneExtension {
  public:
    ProfileSection profile_section() const override { return ProfileSection::Physics; }
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    /// World gravity, m/s² (default (0, -9.81, 0)).
    Vec3 gravity() const { return gravity_; }
    void set_gravity(Vec3 g);
    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers.
    bool queries_hit_triggers = true;

    // [Queries] every query first builds the colliders added, removed or changed since the last
    // step; poses are those of the last step (as bodies and triggers are simulated there).
    /// Closest hit along the ray within `max_distance` metres on the layers in `layer_mask`.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance = 1e30f,
                 std::uint32_t layer_mask = k_all_layers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray (one per collider), nearest first.
    std::vector<RaycastHit>
    raycast_all(Vec3 origin, Vec3 direction, float max_distance = 1e30f,
                std::uint32_t layer_mask = k_all_layers,
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Sweeps a sphere of `radius` along the ray; the first collider it touches. Colliders that
    /// already overlap the sphere at the start are not reported.
    bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float max_distance = 1e30f,
                     std::uint32_t layer_mask = k_all_layers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every collider overlapping the sphere, in creation order of the colliders.
    std::vector<Collider*>
    overlap_sphere(Vec3 center, float radius, std::uint32_t layer_mask = k_all_layers,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The same into `out` (cleared first; its storage is reused, so a query per frame allocates
    /// nothing once warm). Returns the count.
    std::size_t overlap_sphere(Vec3 center, float radius, std::vector<Collider*>& out,
                               std::uint32_t layer_mask = k_all_layers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Brings the Bullet world up to date with the scene now (done before each step and query).
    void sync();
    /// Collider shapes and bodies rebuilt since the world was made (a change of size, mass,
    /// trigger flag or hierarchy rebuilds them; a setter that changes nothing must not).
    std::uint64_t rebuild_count() const { return rebuilds_; }
    /// Line segments outlining every collider (and joint frames) for the debug overlay.
    void debug_lines(std::vector<DebugLine>& out);

    /// Registered counts (tests, debug overlay).
    std::size_t body_count() const { return bodies_.size(); }
    std::size_t collider_count() const { return colliders_.size(); }
    btDiscreteDynamicsWorld& bullet_world() { return *world_; }

    // [SceneExtension]
    void physics_step(Scene& scene, float step) override;
    int order() const override { return -100; }

    // Registration, from the components' enable and disable hooks.
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void collider_changed(Collider& c);
    void add_body(Rigidbody& b);
    void remove_body(Rigidbody& b);
    void body_changed(Rigidbody& b);
    void add_joint(Joint& j);
    void remove_joint(Joint& j);
    void joint_changed(Joint& j);

  private:
    struct Pair {
        std::uint64_t a = 0, b = 0; // collider serials, a < b
        Ref<Collider> ca, cb;
        bool trigger = false;
        // This pair's manifolds in raw_ (valid during collect_pairs only).
        std::size_t contact_begin = 0, contact_end = 0;
        bool operator<(const Pair& o) const { return a < o.a || (a == o.a && b < o.b); }
    };
    enum class EventKind { Enter, Stay, Exit, CollisionEnter };
    struct Event {
        EventKind kind;
        Ref<Collider> a, b;
        std::size_t contact_begin = 0, contact_end = 0; // into contacts_ (CollisionEnter)
    };
    struct RawContact {
        std::uint64_t a, b;
        Collider* ca;
        Collider* cb;
        const btPersistentManifold* manifold;
        bool swapped; // the manifold's body 0 is pair side b
        int order;    // the manifold's index: ties keep the dispatcher's order
    };

    void detect_rescaled();
    void sync_structure();
    void rebuild_collider(Collider& c);
    void rebuild_body(Rigidbody& b);
    void rebuild_joint(Joint& j);
    void remove_own_object(Collider& c);
    void remove_joint_constraint(Joint& j);
    void sync_poses_before_step(float step);
    void stop_fast_bodies_at_static_colliders(float step);
    static void around_integrate(void* world, float step, bool integrated);
    void write_poses_after_step();
    void follow_parts(Rigidbody& b);
    void collect_pairs();
    void send_events();
    void deliver(EventKind kind, Collider& self, Collider& other, const Event* ev, bool self_is_a);
    Rigidbody* find_attached(const Collider& c) const;
    void drop_pairs_of(Collider& c);
    /// Sets the proxy's layer bit and mask (mask_override >= 0 replaces the matrix row).
    void update_filter(btCollisionObject& obj, int layer, int mask_override);
    /// The filter and hit normal every ray query's result callback shares.
    struct FilteredRay;
    Collider* collider_of(const btCollisionObject* obj, int child_index) const;
    bool accepts(const Collider* c, std::uint32_t layer_mask, QueryTriggerInteraction triggers) const;

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<TriggerDepthSolver> depth_solver_; // outlives the algorithms that use it
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    // Fast bodies whose motion this step was shortened, with the velocity they keep afterwards.
    struct SweptBody {
        Rigidbody* body;
        Vec3 velocity;
    };
    std::vector<SweptBody> swept_;
    std::unique_ptr<btCollisionShape> empty_shape_;

    std::vector<Collider*> colliders_; // registered, in serial order
    std::vector<Rigidbody*> bodies_;   // registered, in registration order
    std::vector<Joint*> joints_;
    std::uint64_t rebuilds_ = 0;
    std::vector<std::unique_ptr<btCollisionShape>> retired_shapes_; // freed after the next rebuild
    bool structure_dirty_ = true;
    int next_body_id_ = 1;
    std::uint64_t matrix_version_ = 0;

    std::vector<Pair> pairs_;               // touching pairs after the last step, sorted
    std::vector<Pair> new_pairs_;           // scratch
    std::vector<RawContact> raw_;           // scratch
    std::vector<Rigidbody*> write_order_;   // dynamic bodies, parents before children
    std::vector<std::size_t> depth_counts_; // scratch of the write order's sort
    std::vector<Pair> gone_pairs_;          // scratch of drop_pairs_of
    std::vector<Event> events_;             // scratch
    std::vector<ContactPoint> contacts_;
    std::vector<ContactPoint> delivery_contacts_; // storage lent to each delivered Collision
};
