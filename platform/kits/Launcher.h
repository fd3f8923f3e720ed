// A gun: one per gun object. `shoot()` sends one projectile from the muzzle when the interval
// since the previous shot, the ammunition and the magazine allow it, with an optional muzzle
// flash and fire sound. Projectiles and flashes come from the scene's KitPool.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/TemplateRef.h"
#include "platform/kits/Projectile.h"

class Launcher : public Behaviour<Launcher> {
  public:
    /// Least time between two shots, seconds: a shot leaves only when MORE than this has passed
    /// since the previous one (game time).
    float FireRate = 0.5f;
    /// The projectile template (a Projectile component on its root).
    TemplateRef Projectile;
    /// Where shots leave, flying along its forward (+z); this object when unset.
    Ref<GameObject> Muzzle;
    /// Rounds left; -1 = unlimited.
    int Ammo = -1;
    /// Rounds per magazine; 0 = no magazine (no reloads).
    int MagazineSize = 0;
    /// Seconds to reload after the magazine ran empty.
    float ReloadTime = 0.0f;
    /// Optional effect at the muzzle for each shot.
    TemplateRef MuzzleFlash;
    /// Optional sound played at the muzzle for each shot.
    Asset<AudioClip> FireSound;
    /// The object whose colliders its shots never hit (its whole tree); unset: the nearest object
    /// up from this one that carries a rigid body (the tank, the helicopter, the hero), or the
    /// topmost parent when there is none. Not simply the topmost parent: a scene may group its
    /// enemies under one object, and they must still be able to hit one another's targets.
    Ref<GameObject> Owner;

    /// The object whose tree this launcher's shots pass through (see Owner).
    GameObject& owner() const;

    /// A factor on FireRate chosen per launcher by the game (a harder setting makes its enemies'
    /// guns fire faster): called at each shot's interval test; none set means a factor of 1.
    using IntervalRule = float (*)(const Launcher&);
    static void set_interval_rule(IntervalRule rule) { interval_rule_ = rule; }
    /// The least time between two shots in force now, seconds: FireRate times the rule's factor.
    float interval() const { return interval_rule_ ? FireRate * interval_rule_(*this) : FireRate; }

    /// Fires once if the interval, ammunition and reload allow; true when a shot left. A launcher
    /// that is switched off, or on an inactive object, never fires; no launcher fires while the
    /// time scale is 0.
    bool shoot();
    /// Starts reloading now (a part-empty magazine); false when there is nothing to reload.
    bool reload();

    /// Rounds in the current magazine (the rounds left when there is no magazine; -1 unlimited).
    int rounds_in_magazine() const;
    bool is_reloading() const;
    /// Game time of the last shot, or a negative number before the first.
    double last_shot_time() const { return fired_ ? last_shot_ : -1.0; }
    /// As it came out of its template: the rounds it held when it woke, no shot fired, no reload
    /// running (a pooled enemy's gun, reused for the next one).
    void rearm();

    static void describe(Describe<Launcher>& d) {
        // An interval of 0 or less would fire every frame and flood the projectile pool.
        d.field("FireRate", &Launcher::FireRate, FieldRange{0.0, 3600.0, true})
            .field("Projectile", &Launcher::Projectile, needs<::Projectile>)
            .field("Muzzle", &Launcher::Muzzle)
            .field("Ammo", &Launcher::Ammo, field_range::between(-1, 1e9))
            .field("MagazineSize", &Launcher::MagazineSize, field_range::between(0, 1e6))
            .field("ReloadTime", &Launcher::ReloadTime, field_range::between(0, 3600))
            .field("MuzzleFlash", &Launcher::MuzzleFlash)
            .field("FireSound", &Launcher::FireSound)
            .field("Owner", &Launcher::Owner)
            .method("shoot", &Launcher::shoot)
            .method("reload", &Launcher::reload);
    }

  protected:
    void awake() override;

  private:
    int full_magazine() const;
    /// Finishes a reload whose time has come.
    void settle_reload(double now);

    static inline IntervalRule interval_rule_ = nullptr;

    bool fired_ = false;
    double last_shot_ = 0.0;
    int magazine_ = -1;         // rounds in the magazine, -1 until the first is loaded
    double reload_done_ = -1.0; // game time a running reload ends, < 0 when none
    bool warned_ = false;
    int initial_ammo_ = -1;
    bool woke_ = false;
};
