/*
 * Decides whether a gun may fire and sends the shot on its way. Nothing here runs per frame: a
 * reload is only an end time, which shoot() settles when next called and the const queries compare
 * with the clock. Ammo counts every round left, those in the magazine included, so a reload moves
 * no rounds and only resets the magazine count.
 */
#include "platform/kits/Launcher.h"

#include "platform/app/Log.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/Projectile.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

int Launcher::full_magazine() const {
    // With a magazine size of 10 and 3 rounds left this gives 3; unlimited ammo (-1) gives the
    // full 10.
    return Ammo >= 0 ? std::min(MagazineSize, Ammo) : MagazineSize;
}

void Launcher::settle_reload(double now) {
    if (reload_done_ < 0.0 || now < reload_done_) return;
    reload_done_ = -1.0;
    magazine_ = full_magazine();
}

bool Launcher::is_reloading() const {
    return reload_done_ >= 0.0 && Time::time() < reload_done_;
}

int Launcher::rounds_in_magazine() const {
    if (MagazineSize <= 0) return Ammo;
    // Answers as shoot() would after settling, without changing state: an unloaded magazine or a
    // finished reload counts as full.
    if (magazine_ < 0 || (reload_done_ >= 0.0 && Time::time() >= reload_done_)) return full_magazine();
    return magazine_;
}

GameObject& Launcher::owner() const {
    if (GameObject* o = Owner.try_get()) return *o;
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (t->game_object().get_component<Rigidbody>()) return t->game_object();
    }
    return transform().root().game_object();
}

void Launcher::awake() {
    initial_ammo_ = Ammo;
    woke_ = true;
}

void Launcher::rearm() {
    // Before awake() the saved count is still its default -1, and restoring that would make the
    // ammo unlimited.
    if (woke_) Ammo = initial_ammo_;
    fired_ = false;
    last_shot_ = 0.0;
    magazine_ = -1;
    reload_done_ = -1.0;
    warned_ = false;
}

bool Launcher::reload() {
    if (MagazineSize <= 0 || Ammo == 0 || reload_done_ >= 0.0) return false;
    if (magazine_ < 0) magazine_ = full_magazine();
    if (magazine_ >= MagazineSize || (Ammo >= 0 && magazine_ >= Ammo)) return false;
    reload_done_ = Time::time() + ReloadTime;
    return true;
}

bool Launcher::shoot() {
    // A gun switched off (a swatted helicopter's, a hidden tank's) stays silent, and so does every
    // gun while the game is frozen (paused, behind a dialog): its shot could not fly anyway.
    if (!is_active_and_enabled() || Time::time_scale() <= 0.0f) return false;
    const double now = Time::time();
    // Without fired_, the initial last_shot_ of 0 would hold back a first shot near game time 0.
    if (fired_ && now - last_shot_ <= static_cast<double>(interval())) return false;
    if (Ammo == 0) return false;
    settle_reload(now);
    if (magazine_ < 0) magazine_ = full_magazine(); // the first magazine, loaded at the first shot
    // After settling, a reload time still set means the reload is running.
    if (MagazineSize > 0 && (reload_done_ >= 0.0 || magazine_ <= 0)) return false;
    GameObject* original = Projectile.root.try_get();
    if (!original) {
        if (!warned_) Log::warning("Launcher on '" + game_object().path() + "' has no projectile template");
        warned_ = true;
        return false;
    }

    GameObject* muzzle_object = Muzzle.try_get();
    const Transform& muzzle = muzzle_object ? muzzle_object->transform() : transform();
    const Vec3 at = muzzle.position();
    const Quat facing = muzzle.rotation();

    KitPool& pool = scene().extension<KitPool>();
    GameObject& shot = pool.acquire(*original, at, facing);
    // The leading :: is needed because the member Projectile hides the class name.
    if (auto* p = shot.get_component<::Projectile>()) p->launch(&owner());
    if (GameObject* flash = MuzzleFlash.root.try_get()) {
        pool.spawn_effect(*flash, at, facing);
    }
    if (FireSound) AudioSource::play_clip_at_point(FireSound, at);

    fired_ = true;
    last_shot_ = now;
    if (Ammo > 0) --Ammo;
    // Ammo has already dropped, so the last round starts no reload. With 12 rounds and a magazine
    // of 5, reloads follow shots 5 and 10, and the last magazine holds 2.
    if (MagazineSize > 0 && --magazine_ <= 0 && Ammo != 0) reload_done_ = now + ReloadTime;
    return true;
}
