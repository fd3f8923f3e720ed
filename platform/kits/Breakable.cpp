/*
 * Swaps a prop for a grid of short-lived physics boxes. A hard enough collision or a direct call
 * to shatter() ends in shatter_from(), which does the spawning and pushes the pieces away from a
 * given point. Both shattering methods take the prop's box from bounds(). The broken_ flag lets
 * one shattering through until reset() clears it, and the prop must also be active again by then.
 */
#include "platform/kits/Breakable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <string>

void Breakable::describe(Describe<Breakable>& d) {
    d.field("pieces_per_side", &Breakable::pieces_per_side, field_range::k_positive)
        .field("piece_life", &Breakable::piece_life, field_range::k_non_negative)
        .field("mass", &Breakable::mass, field_range::k_positive)
        .field("burst_speed", &Breakable::burst_speed, field_range::k_non_negative)
        .field("break_speed", &Breakable::break_speed, field_range::k_non_negative);
    MH_FIELDS(d, color);
    d.method("Shatter", &Breakable::shatter);
}

void Breakable::bounds(Vec3& size, Vec3& centre) const {
    // The collider is the prop's physical extent; the drawn part is the fallback.
    if (const BoxCollider* box = get_component<BoxCollider>()) {
        size = box->size();
        centre = box->center();
    } else if (const MeshRenderer* mesh = get_component<MeshRenderer>()) {
        size = mesh->size;
        centre = mesh->offset;
    } else {
        size = Vec3(1.0f);
        centre = Vec3(0.0f);
    }
    // Only the size is scaled: the centre stays in local space because callers put it through
    // transform_point().
    size *= transform().lossy_scale();
}

void Breakable::shatter() {
    Vec3 size, centre;
    bounds(size, centre);
    shatter_from(transform().transform_point(centre));
}

void Breakable::shatter_from(Vec3 from) {
    // An inactive prop returns here without being marked broken, so it can still shatter once it
    // is active.
    if (broken_ || !game_object().active_in_hierarchy()) return;
    broken_ = true;
    Vec3 size, centre;
    bounds(size, centre);
    // The clamp keeps the divisions below away from zero and caps the spawn at 125 pieces; a
    // setting of 8 gives 5 per side.
    const int n = std::clamp(pieces_per_side, 1, k_max_per_side);
    const Vec3 piece = size / static_cast<float>(n);
    const float piece_mass = mass / static_cast<float>(n * n * n);
    Color piece_color = color;
    if (const MeshRenderer* mesh = get_component<MeshRenderer>()) piece_color = mesh->color;
    const Transform& t = transform();
    const Quat rotation = t.rotation();
    const Vec3 world_centre = t.transform_point(centre);

    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y) {
            for (int z = 0; z < n; ++z) {
                // Centre of the cell relative to the box's centre: with size 1 and n = 2, piece is
                // 0.5 and the cells sit at -0.25 and +0.25 on each axis.
                const Vec3 local = (Vec3(x, y, z) + 0.5f) * piece - size * 0.5f;
                const Vec3 at = world_centre + rotation * local;
                GameObject& g = scene().create_object(game_object().name() + " piece");
                g.set_layer(game_object().layer());
                g.transform().set_position(at);
                g.transform().set_rotation(rotation);
                MeshRenderer& m = g.add_component<MeshRenderer>();
                m.size = piece;
                m.color = piece_color;
                g.add_component<BoxCollider>().set_size(piece);
                Rigidbody& body = g.add_component<Rigidbody>();
                body.set_mass(piece_mass);
                body.set_angular_drag(0.5f);
                // Out from the blast, a little up, with some scatter so the pieces do not fly
                // as one block.
                Vec3 away = at - from;
                // Pieces below the blast lose their downward part, and each gains half its own
                // diagonal as lift: 0.43 for a 0.5 cube.
                away.y = std::max(away.y, 0.0f) + 0.5f * glm::length(piece);
                const float len = glm::length(away);
                // A near-zero length would make the division blow up, so such a piece goes
                // straight up.
                const Vec3 dir = len > 1e-5f ? away / len : math::k_up;
                const Vec3 jitter(Random::range(-0.3f, 0.3f), Random::range(0.0f, 0.3f),
                                  Random::range(-0.3f, 0.3f));
                body.set_velocity((dir + jitter) * burst_speed);
                body.set_angular_velocity(
                    Vec3(Random::range(-6.0f, 6.0f), Random::range(-6.0f, 6.0f), Random::range(-6.0f, 6.0f)));
                destroy(g, piece_life);
            }
        }
    }
    game_object().set_active(false);
}

void Breakable::on_collision_enter(const Collision& collision) {
    // Without this test a threshold of 0 would let every contact pass the comparison below.
    if (break_speed <= 0.0f) return;
    if (glm::length(collision.relative_velocity) >= break_speed) shatter();
}
