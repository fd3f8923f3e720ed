// A weapon mount: turns to its target and fires the selected weapon while the target is within
// 30 m, and fires while the "GroundPunch" button is held (the hero's own mount).
#pragma once

#include "enemies/WeaponMount.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

#include <vector>

class Weapon_Controller : public Behaviour<Weapon_Controller>, public WeaponMount {
  public:
    /// The weapons, each an object carrying a Launcher.
    std::vector<Ref<GameObject>> WeaponLists;
    /// What the mount aims at.
    Ref<GameObject> target;
    /// Index into WeaponLists of the weapon fired.
    int CurrentWeapon = 0;
    /// Whether the held "GroundPunch" button fires this mount. An enemy's gun sets it off: the
    /// player's button must not make the enemies shoot.
    bool FireOnGroundPunch = true;

    /// Nearer than this (m) the mount turns to its target and fires; at exactly this it does not.
    static constexpr float k_range = 30.0f;

    /// Fires the current weapon, if the index names one (its launcher keeps its own interval,
    /// ammunition and reload).
    void LaunchWeapon();
    /// Selects weapon `index`, then fires it (bound to a weapon button).
    void LaunchWeapon(int index);
    void silence() override { set_enabled(false); }

    static void describe(Describe<Weapon_Controller>& d) {
        MH_FIELDS(d, WeaponLists, target, CurrentWeapon, FireOnGroundPunch);
        d.method("LaunchWeapon",
                 static_cast<void (Weapon_Controller::*)(int)>(&Weapon_Controller::LaunchWeapon));
    }

  protected:
    void start() override;
    void update() override;
};
