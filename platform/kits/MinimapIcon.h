// The shapes of the minimap's markers: a dot, a heading arrow (the player), a tank seen from
// above (hull, turret, barrel along its heading) and a helicopter (body, tail, turning rotor).
#pragma once

#include "platform/core/Math.h"

#include <cstdint>

struct ImDrawList;

enum class MarkerIcon { Dot, Arrow, Tank, Helicopter };

struct MinimapIcon {
    MarkerIcon kind = MarkerIcon::Dot;
    Vec2 at{0.0f};                    ///< centre, pixels from the top-left of the screen
    float radius = 5.0f;              ///< pixels
    float heading = 0.0f;             ///< radians on the map: 0 points up, growing clockwise
    float rotor = 0.0f;               ///< rotor angle, radians (helicopters)
    std::uint32_t fill = 0xffffffffu; ///< ImGui packed colours
    std::uint32_t edge = 0xc8000000u;
};

/// Draws one marker icon into an ImGui draw list.
void draw_minimap_icon(ImDrawList& draw_list, const MinimapIcon& icon);
