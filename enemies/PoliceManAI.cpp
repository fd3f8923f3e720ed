/*
 * Each frame drives one policeman in a fixed order: fire on the flag set last frame, decide
 * whether the next frame fires, turn the body, send the agent on, then aim the gun. Death runs on
 * timers instead: Die stops the shooting, DeadNDisappear turns him into a loose body and takes him
 * off the spawner's list, and put_away or a delayed destroy ends him. A pooled man is then reset
 * to the state awake recorded, so whatever a life changes must be restored there or chosen again
 * in on_enable.
 */
#include "enemies/PoliceManAI.h"

#include "enemies/PoliceAISpawner.h"
#include "enemies/PoliceManKickStart.h"
#include "enemies/TargetForm.h"

#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/Launcher.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

void PoliceManAI::describe(Describe<PoliceManAI>& d) {
    MH_FIELDS(d, Target, TargetOffset, TargetOffsetToUse, navAgent, ThisAnim, WeaponLists, GunsLists,
              IniPositions, CurrentWeapon, shoot, YPrevAngle, m_Yaw, dead, none, PAIS);
    // LaunchWeapon is overloaded, so the cast picks the version without arguments.
    d.method("LaunchWeapon", static_cast<void (PoliceManAI::*)()>(&PoliceManAI::LaunchWeapon));
    MH_METHODS(d, SelectWeapon, Die, DeadNDisappear);
    MH_METHODS(d, put_away);
}

void PoliceManAI::awake() {
    // Sized by WeaponLists but filled from GunsLists: a weapon without a gun keeps the identity
    // rotation.
    IniPositions.assign(WeaponLists.size(), math::identity());
    for (std::size_t i = 0; i < IniPositions.size() && i < GunsLists.size(); ++i)
        if (GameObject* gun = GunsLists[i].try_get()) IniPositions[i] = gun->transform().local_rotation();
    TargetOffsetToUse = TargetOffset;
    // How the template has him, for a pooled policeman's next life.
    rest_body_.record(game_object());
    // Recorded now because on_disable hides every weapon, after which the template's choice could
    // no longer be read from the objects.
    weapon_shown_.assign(WeaponLists.size(), false);
    for (std::size_t i = 0; i < WeaponLists.size(); ++i)
        if (const GameObject* w = WeaponLists[i].try_get()) weapon_shown_[i] = w->active_self();
}

void PoliceManAI::on_enable() {
    // Which gun he shows is the template's choice; this only picks the one he fires.
    CurrentWeapon = Random::range(0, static_cast<int>(WeaponLists.size()));
}

void PoliceManAI::on_disable() {
    for (const Ref<GameObject>& weapon : WeaponLists)
        if (GameObject* w = weapon.try_get()) w->set_active(false);
}

void PoliceManAI::update() {
    // Uses last frame's flag, so aim_gun has already turned the gun toward the target before the
    // first shot leaves.
    if (shoot) LaunchWeapon();

    GameObject& target = *Target;
    const TargetForm form = target_form(target);
    const bool dragon = form == TargetForm::Dragon;
    // A dying man holds his fire whatever his rifle layer still shows.
    if (dead || !target.active_in_hierarchy() || form == TargetForm::None) {
        shoot = false;
    } else {
        // Up to k_aim_moment into the state, shoot keeps its value; leaving the state clears it at
        // once.
        const AnimatorStateInfo aim = ThisAnim->get_current_state_info(1);
        if (!aim.is_name("rifle idle"))
            shoot = false;
        else if (aim.normalized_time > k_aim_moment)
            shoot = true;
    }

    NavMeshAgent* agent = navAgent.try_get();
    // The animator gets a fraction of full speed; the test above also prevents a division by zero.
    if (agent && agent->speed() > 0.0f)
        ThisAnim->set_float("speed", glm::length(agent->velocity()) / agent->speed());

    Transform& body = transform();
    const Vec3 goal = target.transform().position();
    if (!dead) {
        const Vec3 look = goal - body.position();
        const float wanted = math::to_euler(math::look_rotation(look)).y;
        const Vec3 now = math::to_euler(body.rotation());
        // At 0.02 s a frame, t is 0.12: from heading 350 toward 10 the difference is 20, so he
        // turns 2.4 degrees to 352.4. The clamp stops a frame longer than 1/6 s from overshooting.
        const float t = math::clamp01(Time::delta_time() * k_turn_rate);
        const float heading = now.y + math::delta_angle(now.y, wanted) * t;
        body.set_rotation(math::euler(now.x, heading, now.z));
    }
    const float heading = math::to_euler(body.rotation()).y;
    // The wrapped difference: going from 359 to 2 degrees counts as 3, not -357.
    m_Yaw = math::delta_angle(YPrevAngle, heading);
    ThisAnim->set_float("yaw", m_Yaw);
    if (agent) agent->set_destination(goal);
    YPrevAngle = heading;

    aim_gun(dragon);
}

void PoliceManAI::aim_gun(bool dragon) {
    // Checked against GunsLists, which may be shorter than WeaponLists.
    if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(GunsLists.size())) return;
    const std::size_t i = static_cast<std::size_t>(CurrentWeapon);
    Transform& gun = GunsLists[i]->transform();
    if (!shoot) {
        if (i < IniPositions.size()) gun.set_local_rotation(IniPositions[i]);
        return;
    }
    // The dragon is aimed at itself; the hero at its position plus the offset.
    Vec3 aim = Target->transform().position();
    if (!dragon) aim += TargetOffsetToUse;
    const Vec3 look = math::to_euler(math::look_rotation(aim - gun.position()));
    // Only pitch and yaw follow the target; the gun keeps its own roll.
    const float roll = math::to_euler(gun.rotation()).z;
    gun.set_rotation(math::euler(look.x, look.y, roll));
}

void PoliceManAI::LaunchWeapon() {
    if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(WeaponLists.size())) return;
    GameObject* weapon = WeaponLists[static_cast<std::size_t>(CurrentWeapon)].try_get();
    if (!weapon) return;
    if (Launcher* launcher = weapon->get_component<Launcher>()) launcher->shoot();
}

void PoliceManAI::LaunchWeapon(int index) {
    CurrentWeapon = index;
    // A negative index passes this test but is turned away by the range check in LaunchWeapon().
    if (index < static_cast<int>(WeaponLists.size())) LaunchWeapon();
}

void PoliceManAI::SelectWeapon(int index) {
    if (index < 0 || index >= static_cast<int>(WeaponLists.size())) return;
    // Hiding comes before showing, so selecting the current weapon again leaves it visible.
    if (CurrentWeapon >= 0 && CurrentWeapon < static_cast<int>(WeaponLists.size()))
        if (GameObject* w = WeaponLists[static_cast<std::size_t>(CurrentWeapon)].try_get())
            w->set_active(false);
    CurrentWeapon = index;
    if (GameObject* w = WeaponLists[static_cast<std::size_t>(index)].try_get()) w->set_active(true);
}

void PoliceManAI::Die() {
    // He dies once: a second call would schedule a second removal and lower the dispatcher's
    // count twice.
    if (dead) return;
    shoot = false;
    dead = true;
    ThisAnim->set_bool("dead", true);
    invoke("DeadNDisappear", k_death_delay);
}

void PoliceManAI::DeadNDisappear() {
    GameObject& self_object = game_object();
    // The mask's bits serve directly as a layer number: a value of 8 means layer 8, not bit 3.
    self_object.set_layer(static_cast<int>(none.bits));
    if (Rigidbody* body = get_component<Rigidbody>()) {
        body->set_mass(1.0f);
        body->set_use_gravity(true);
        body->set_is_kinematic(false);
    }
    // A pooled man keeps his agent, switched off, because his next life needs it.
    const bool pooled = scene().extension<KitPool>().owns(self_object);
    if (NavMeshAgent* agent = navAgent.try_get()) {
        if (pooled)
            agent->set_enabled(false);
        else
            destroy(*agent);
    }
    if (PoliceAISpawner* spawner = PAIS.try_get()) {
        // Once off the list, he is no longer given new targets by SwitchTarget.
        std::erase(spawner->PoliceManAIs, self());
        --spawner->count;
    }
    if (pooled)
        invoke("put_away", k_removal_delay);
    else
        destroy(self_object, k_removal_delay);
}

// Release comes first: switching him off runs on_disable, which would hide the weapons again if
// the reset had already shown them.
void PoliceManAI::put_away() {
    // Back to the pool, made as new for a later spawn; a man the pool did not make is removed.
    if (scene().extension<KitPool>().release(game_object())) reset_to_rest();
}

void PoliceManAI::reset_to_rest() {
    // A removal call still pending would otherwise strike him in his next life. CurrentWeapon
    // needs no reset, since on_enable draws a new one.
    cancel_invoke();
    Target = Ref<GameObject>();
    PAIS = Ref<PoliceAISpawner>();
    TargetOffsetToUse = TargetOffset;
    shoot = false;
    dead = false;
    YPrevAngle = 0.0f;
    m_Yaw = 0.0f;
    rest_body_.restore(game_object());
    // Switching him off hid his guns: they show as the template has them, unfired and aimed as
    // they were made.
    for (std::size_t i = 0; i < WeaponLists.size(); ++i) {
        GameObject* w = WeaponLists[i].try_get();
        if (!w) continue;
        if (i < weapon_shown_.size()) w->set_active(weapon_shown_[i]);
        if (Launcher* launcher = w->get_component<Launcher>()) launcher->rearm();
    }
    for (std::size_t i = 0; i < GunsLists.size() && i < IniPositions.size(); ++i)
        if (GameObject* gun = GunsLists[i].try_get()) gun->transform().set_local_rotation(IniPositions[i]);
    if (PoliceManKickStart* out = get_component<PoliceManKickStart>()) out->reset_to_rest();
}
