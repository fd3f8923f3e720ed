// How kit weapons hurt things without knowing the game: a projectile that hits a collider looks
// for this interface up the hit object's hierarchy and hands it the projectile's damage.
#pragma once

#include "platform/core/Math.h"

class Damageable {
  public:
    virtual ~Damageable() = default;
    /// Takes a hit of `amount` points (a projectile's damage).
    virtual void take_damage(int amount) = 0;
    /// A hit that came travelling along `direction` (a shot's flight); by default only its damage.
    virtual void take_hit(int amount, Vec3 /*direction*/) { take_damage(amount); }
};
