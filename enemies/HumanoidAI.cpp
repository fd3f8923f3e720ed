#include "enemies/HumanoidAI.h"

#include "enemies/RobotAI.h"
#include "enemies/TargetForm.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/kits/Launcher.h"

HumanoidAI::TargetLook HumanoidAI::look_at(const GameObject& target) {
    // The forms a robot fights, as every enemy reads them.
    const TargetForm form = target_form(target);
    // Dragon gives {true, true}, None gives {false, false}, and every other form gives {true,
    // false}.
    return {form != TargetForm::None, form == TargetForm::Dragon};
}

void HumanoidAI::awake() {
    // The model starts hidden: this runs when the transformation first shows it.
    IniPositions.assign(WeaponLists.size(), math::identity());
    // The list is sized by the weapons but filled from the guns: with three weapons and two guns,
    // the third entry stays the identity.
    for (std::size_t i = 0; i < IniPositions.size() && i < GunsLists.size(); ++i) {
        if (GameObject* gun = GunsLists[i].try_get()) IniPositions[i] = gun->transform().local_rotation();
    }
    if (RoboParent) Target = RoboParent->Target;
    TargetOffsetToUse = TargetOffset;
    weapon_shown_.assign(WeaponLists.size(), false);
    // Read before on_enable switches a weapon on, or the random pick would be recorded as part of
    // the template.
    for (std::size_t i = 0; i < WeaponLists.size(); ++i)
        if (const GameObject* w = WeaponLists[i].try_get()) weapon_shown_[i] = w->active_self();
}

void HumanoidAI::reset_to_rest() {
    Target = Ref<GameObject>();
    TargetOffsetToUse = TargetOffset;
    shoot = false;
    // Switching the model off hid its guns; a model that never appeared has them as made.
    for (std::size_t i = 0; i < WeaponLists.size() && i < weapon_shown_.size(); ++i) {
        GameObject* w = WeaponLists[i].try_get();
        if (!w) continue;
        w->set_active(weapon_shown_[i]);
        if (Launcher* launcher = w->get_component<Launcher>()) launcher->rearm();
    }
    for (std::size_t i = 0; i < GunsLists.size() && i < IniPositions.size(); ++i)
        if (GameObject* gun = GunsLists[i].try_get()) gun->transform().set_local_rotation(IniPositions[i]);
}

void HumanoidAI::on_enable() {
    if (WeaponLists.empty()) return;
    // The upper bound must be exclusive, as the result is used as an index: three weapons give 0,
    // 1 or 2.
    CurrentWeapon = Random::range(0, static_cast<int>(WeaponLists.size()));
    if (GameObject* weapon = WeaponLists[static_cast<std::size_t>(CurrentWeapon)].try_get())
        weapon->set_active(true);
}

void HumanoidAI::on_disable() {
    // All are switched off, not just the current one, because the next on_enable may draw another.
    for (const Ref<GameObject>& weapon : WeaponLists) {
        if (GameObject* w = weapon.try_get()) w->set_active(false);
    }
}

void HumanoidAI::update() {
    if (shoot && in_range(WeaponLists)) {
        if (GameObject* weapon = WeaponLists[static_cast<std::size_t>(CurrentWeapon)].try_get()) {
            if (Launcher* launcher = weapon->get_component<Launcher>()) launcher->shoot();
        }
    }
    decide_shoot();
}

void HumanoidAI::decide_shoot() {
    const GameObject* target = Target.try_get();
    // A dying robot holds its fire whatever its rifle layer still shows.
    if (!target || !target->active_in_hierarchy() || !look_at(*target).alive || RoboParent->dead) {
        shoot = false;
        return;
    }
    const AnimatorStateInfo rifle = RoboParent->HumanoidAIAnim->get_current_state_info(1);
    // Leaving the state clears the flag at once, while entering it changes nothing until the time
    // passes k_aim_settled: at 0.05 shoot keeps its value, at 0.12 it turns true.
    if (!rifle.is_name("rifle idle")) {
        shoot = false;
    } else if (rifle.normalized_time > k_aim_settled) {
        shoot = true;
    }
}

void HumanoidAI::on_animator_ik(int /*layer*/) {
    if (!shoot || !in_range(LeftIks)) return;
    GameObject* grip = LeftIks[static_cast<std::size_t>(CurrentWeapon)].try_get();
    if (!grip) return;
    Animator& anim = *RoboParent->HumanoidAIAnim;
    anim.set_ik_position(AvatarIKGoal::LeftHand, grip->transform().position());
    anim.set_ik_position_weight(AvatarIKGoal::LeftHand, 1.0f);
}

void HumanoidAI::on_animator_move() {
    if (!in_range(GunsLists)) return;
    GameObject* gun = GunsLists[static_cast<std::size_t>(CurrentWeapon)].try_get();
    if (!gun) return;
    Transform& t = gun->transform();
    if (!shoot) {
        if (in_range(IniPositions))
            t.set_local_rotation(IniPositions[static_cast<std::size_t>(CurrentWeapon)]);
        return;
    }
    const GameObject* target = Target.try_get();
    if (!target) return;
    Vec3 aim = target->transform().position();
    if (!look_at(*target).dragon) aim += TargetOffsetToUse;
    const Vec3 to_aim = aim - t.position();
    // A target right at the gun gives no direction to turn to, so the gun keeps its rotation.
    if (glm::length(to_aim) < 1e-4f) return;
    const Vec3 look = math::to_euler(math::look_rotation(to_aim));
    // Only pitch and yaw follow the target; the gun's own roll stays, so a look of (10, 90, 0)
    // with a roll of 30 sets (10, 90, 30).
    t.set_euler_angles(Vec3(look.x, look.y, t.euler_angles().z));
}
