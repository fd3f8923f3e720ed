// The gun mount an enemy carries (a helicopter's cannon), as the enemy sees it: an enemy knocked
// out of the fight silences it for good.
#pragma once

class WeaponMount {
  public:
    virtual ~WeaponMount() = default;
    /// Stops the mount aiming and firing.
    virtual void silence() = 0;
};
