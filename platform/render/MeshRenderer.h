// Draws one primitive part (box, cylinder, sphere, capsule, wedge, plane) with a flat colour
// and an optional procedural pattern (lit building windows, road markings).
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/render/Primitive.h"

class MeshRenderer : public Behaviour<MeshRenderer> {
  public:
    PrimitiveShape shape = PrimitiveShape::Box;
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    /// Size of the part in metres along its local axes, on top of the object's scale (so a part
    /// can be sized without scaling its children).
    Vec3 size{1.0f};
    /// Centre of the part in the object's local space, metres.
    Vec3 offset{0.0f};
    SurfacePattern pattern = SurfacePattern::None;
    /// Windows: the glass colour; road: the marking paint.
    Color pattern_color{0.98f, 0.86f, 0.45f, 1.0f};
    /// Windows: width and height of one window cell (metres); road: dash length and line width.
    Vec2 pattern_scale{3.0f, 3.2f};
    bool cast_shadows = true;

    void set_color(Color c) { color = c; }
    /// Object-to-world matrix of the unit mesh (object pose, then offset and size).
    Mat4 part_matrix() const;

    static void describe(Describe<MeshRenderer>& d) {
        MH_FIELDS(d, shape, color, size, offset, pattern, pattern_color, pattern_scale, cast_shadows);
    }

  protected:
    void on_enable() override;
    void on_disable() override;
};
