// Reused copies of templates for one scene: projectiles, muzzle flashes and impact effects are
// taken from here and given back instead of being cloned and destroyed each time, so that a
// steady stream of shots allocates nothing once the pool has grown to what is in flight.
// Copies that stay in the world (wrecks) are kept up to a number per template; past it the
// oldest one out of the camera's view is taken for the next.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneExtension.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class GameObject;
class Scene;

class KitPool : public SceneExtension {
  public:
    explicit KitPool(Scene& scene) : scene_(scene) { timed_.reserve(k_timed_room); }

    /// A copy of `original` placed at the pose and active: a waiting one when there is one, else
    /// a new clone. The copy is a root object of the scene (a reused copy someone had parented,
    /// a held wreck, is taken off its parent first).
    GameObject& acquire(const GameObject& original, Vec3 position, Quat rotation);
    /// A copy that stays in the world until given back (a wreck). At most `kept` of them per
    /// template stay out at once: past that, the oldest one out of the main camera's view is
    /// taken back and placed here; when all of them are in view a new one is made, up to twice
    /// `kept`, past which the oldest one is taken wherever it is.
    GameObject& acquire_kept(const GameObject& original, Vec3 position, Quat rotation, std::size_t kept);
    /// Deactivates the copy and keeps it for the next acquire of its original (a copy its owner
    /// already switched off joins the waiting ones too; one given back twice is kept once). An
    /// object that did not come from this pool is destroyed instead. True when the pool keeps it.
    bool release(GameObject& copy);
    /// Makes copies of `original` ahead of need, switched off and waiting, until `count` of them
    /// exist in all (waiting or out): what is first needed in play then comes without cloning.
    void prepare(const GameObject& original, std::size_t count);
    /// Records the joints of every model in the object not posed yet (see Model::ensure_bound):
    /// a copy made ahead of need (by a spawner keeping its own spares too), still as its template
    /// made it, then poses for the first time in play without the heap.
    static void bind_models(GameObject& object);
    /// Sets up a switched-off scene object that play will first switch on later (the hero's
    /// ragdoll double), once, now: its components wake and are enabled and disabled again, and
    /// its models are bound. Its first switch-on in play then finds its set-up done. The game's
    /// random sequence and the physics world are left as they were (no body is built); an active
    /// object, or one set up already, is left alone.
    void wake_ahead(GameObject& object);
    /// Gives the copy back `seconds` of game time from now, unless it has been given back and
    /// taken again by then (a timer never ends a later use). An object that did not come from
    /// this pool is destroyed after that time instead.
    void release_after(GameObject& copy, float seconds);
    /// The end of a lifetime script on `part`, `seconds` from now: the copy it belongs to goes
    /// back to the scene's pool when the pool made it (on each use), else the part's object is
    /// destroyed then.
    static void end_after(GameObject& part, float seconds);
    /// A reused copy's rigid body (on its root) as the template's: its mass, gravity and
    /// kinematic flag, and at rest. A new copy is left as it is.
    static void restore_body(GameObject& copy, const GameObject& original);
    /// Whether `object` came from this pool (waiting or in use).
    bool owns(const GameObject& object) const;
    /// Whether `object` came from this pool and waits in it for its next use (given back).
    bool is_waiting(const GameObject& object) const;
    /// A copy that gives itself back after `lifetime` seconds of game time (effects). A lifetime
    /// of 0 or less uses the template's own (see effect_lifetime).
    GameObject& spawn_effect(const GameObject& original, Vec3 position, Quat rotation, float lifetime = 0.0f);

    /// Copies made of `original` so far (waiting or out).
    std::size_t made(const GameObject& original) { return groups_[group_of(original)].made; }
    /// Copies made so far, and copies waiting for reuse (tests, bench).
    std::size_t created() const { return created_; }
    std::size_t waiting() const;

    /// How long an effect made from `original` shows: the life of its explosion effect, else its
    /// particle systems' longest emission plus particle life (seconds), 1 s when it has none.
    static float effect_lifetime(const GameObject& original);
    /// Whether a sphere of `radius` metres about `position` may show in the main camera's view
    /// (inside its widest cone, in front of it and nearer than it draws); no camera sees nothing.
    static bool may_be_in_view(Vec3 position, float radius);

    void end_frame(Scene& scene) override;

  private:
    struct Group {
        HandleId original;
        std::vector<Ref<GameObject>> free;
        std::vector<Ref<GameObject>> kept; // copies out for good, oldest first
        std::size_t made = 0;              // copies made of the original
        float effect_life = -1.0f;         // effect_lifetime of the original, once asked
    };
    struct Member {
        std::size_t group = 0;
        std::uint32_t use = 0;     // counts the times the copy was taken
        bool waiting = false;      // given back, not taken again yet
        std::int64_t made_in = -1; // the frame the copy was made in
    };
    struct Timed {
        Ref<GameObject> copy;
        double due = 0.0;
        std::uint32_t use = 0; // the use the timer belongs to
    };
    static std::uint64_t key(HandleId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

    std::size_t group_of(const GameObject& original);
    /// Switches the parts of a reused copy (still off) on or off as the template's are: a part
    /// that switched itself off in its last use (a spent blast) shows again.
    static void match_parts(GameObject& copy, const GameObject& original);

    static constexpr std::size_t k_timed_room = 256; // timers running at once in a busy fight
    Scene& scene_;
    std::vector<Group> groups_;
    std::unordered_map<std::uint64_t, Member> member_; // copy -> its group and use
    std::vector<Timed> timed_;
    std::vector<HandleId> woken_ahead_; // objects wake_ahead set up
    std::size_t created_ = 0;
};
