/*
 * Holds back a policeman's agent, collider, AI and hit points until his getting-out animation is
 * nearly over, then switches them on and retires itself. The releasing car supplies Target and
 * calls set_origin(), and update() passes the target on at the hand-over. For a pooled man
 * reset_to_rest() undoes that hand-over, so the same sequence can run the next time he is let out.
 */
#include "enemies/PoliceManKickStart.h"

#include "enemies/PoliceCar.h"
#include "enemies/PoliceManAI.h"
#include "platform/core/Scene.h"
#include "platform/kits/KitPool.h"

void PoliceManKickStart::describe(Describe<PoliceManKickStart>& d) {
    MH_FIELDS(d, Anim, navAgent, PolicManAi, Cap, dam, Target, OriginCar);
}

void PoliceManKickStart::set_origin(PoliceCar& car) {
    OriginCar = car.self();
    door_ = car.CarAnim;
}

void PoliceManKickStart::update() {
    const AnimatorStateInfo state = Anim->get_current_state_info(0);
    if (!state.is_name("GettingOutOfVehicle")) return;
    if (state.normalized_time > k_close_door_moment) {
        // Every such frame; a car wrecked meanwhile has no door left to close.
        if (Animator* door = door_.try_get()) door->set_trigger("Close");
    }
    if (state.normalized_time > k_out_moment) {
        navAgent->set_enabled(true);
        Cap->set_enabled(true);
        PoliceManAI& ai = *PolicManAi;
        // Set before the AI is enabled, because its update() dereferences Target without checking
        // it.
        ai.Target = Target;
        ai.set_enabled(true);
        dam->set_enabled(true);
        // A pooled policeman keeps this, switched off, to climb out of a car in his next life.
        if (scene().extension<KitPool>().owns(game_object()))
            set_enabled(false);
        else
            destroy(*this);
    }
}

void PoliceManKickStart::reset_to_rest() {
    Target = Ref<GameObject>();
    OriginCar = Ref<PoliceCar>();
    door_ = Ref<Animator>();
    if (NavMeshAgent* agent = navAgent.try_get()) agent->set_enabled(false);
    if (CapsuleCollider* capsule = Cap.try_get()) capsule->set_enabled(false);
    if (PoliceManAI* ai = PolicManAi.try_get()) ai->set_enabled(false);
    if (DamageManager* damage = dam.try_get()) damage->set_enabled(false);
    set_enabled(true);
}
