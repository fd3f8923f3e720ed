// A prop that shatters: when a blast reaches it or something hits it hard, it is replaced by a
// grid of box pieces of its size and colour that fly apart with physics, settle, and are removed
// after piece_life seconds. The prop itself is deactivated (it can be reset for reuse).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

struct Collision;

class Breakable : public Behaviour<Breakable> {
  public:
    /// Pieces along each axis of the prop's box (2 gives 8 pieces).
    int pieces_per_side = 2;
    /// Seconds the pieces live (game time).
    float piece_life = 6.0f;
    /// Mass of the whole prop, shared by its pieces, kg.
    float mass = 40.0f;
    /// Speed the pieces fly apart with, m/s.
    float burst_speed = 6.0f;
    /// A collision at this relative speed or more (m/s) shatters the prop; 0 never.
    float break_speed = 12.0f;
    /// The pieces' colour when the prop has no drawn part to take it from.
    Color color{0.6f, 0.6f, 0.6f, 1.0f};

    /// The most pieces along one axis.
    static constexpr int k_max_per_side = 5;

    /// Shatters the prop, the pieces flying out from its centre. A broken prop ignores it.
    void shatter();
    /// Shatters the prop, the pieces flying away from `from` (a blast centre).
    void shatter_from(Vec3 from);
    bool broken() const { return broken_; }
    /// Whole again (for a pooled prop that is shown again).
    void reset() { broken_ = false; }

    static void describe(Describe<Breakable>& d);

  protected:
    void on_collision_enter(const Collision& collision) override;

  private:
    /// The prop's box: size (world metres) and centre in its own space.
    void bounds(Vec3& size, Vec3& centre) const;

    bool broken_ = false;
};
