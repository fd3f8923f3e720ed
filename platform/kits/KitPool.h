// Reused copies of templates for one scene: projectiles, muzzle flashes and impact effects are
// taken from here and given back instead of being cloned and destroyed each time, so that a
// steady stream of shots allocates nothing once the pool has grown to what is in flight.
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
    explicit KitPool(Scene& scene) : scene_(scene) {}

    /// A copy of `original` placed at the pose and active: a waiting one when there is one, else
    /// a new clone. The copy is a root object of the scene.
    GameObject& acquire(const GameObject& original, Vec3 position, Quat rotation);
    /// Deactivates the copy and keeps it for the next acquire of its original (a copy already
    /// switched off joins the waiting ones too). An object that did not come from this pool is
    /// destroyed instead.
    void release(GameObject& copy);
    /// Whether `object` came from this pool (waiting or in use).
    bool owns(const GameObject& object) const;
    /// A copy that gives itself back after `lifetime` seconds of game time (effects). A lifetime
    /// of 0 or less uses the template's own (see effect_lifetime).
    GameObject& spawn_effect(const GameObject& original, Vec3 position, Quat rotation, float lifetime = 0.0f);

    /// Copies made so far, and copies waiting for reuse (tests, bench).
    std::size_t created() const { return created_; }
    std::size_t waiting() const;

    /// How long an effect made from `original` shows: the life of its explosion effect, else its
    /// particle systems' longest emission plus particle life (seconds), 1 s when it has none.
    static float effect_lifetime(const GameObject& original);

    void end_frame(Scene& scene) override;

  private:
    struct Group {
        HandleId original;
        std::vector<Ref<GameObject>> free;
        float effect_life = -1.0f; // effect_lifetime of the original, once asked
    };
    struct Timed {
        Ref<GameObject> copy;
        double due = 0.0;
    };
    static std::uint64_t key(HandleId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

    std::size_t group_of(const GameObject& original);

    Scene& scene_;
    std::vector<Group> groups_;
    std::unordered_map<std::uint64_t, std::size_t> member_; // copy -> its group
    std::vector<Timed> timed_;
    std::size_t created_ = 0;
};
