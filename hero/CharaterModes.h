// The hero's two ways of moving: roaming freely, or armed and strafing towards the camera.
#pragma once

#include "platform/core/EnumNames.h"

#include <cstdint>

enum class CharaterModes : std::int32_t {
    /// Camera-relative movement; the hero turns towards where it moves.
    Adventure = 0,
    /// Armed: the hero faces the camera's heading and strafes.
    Combat = 1,
};
MH_ENUM_NAMES(CharaterModes, {"Adventure", CharaterModes::Adventure}, {"Combat", CharaterModes::Combat});
