#include "enemies/PoliceManKickStart.h"

#include "enemies/PoliceCar.h"
#include "enemies/PoliceManAI.h"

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
        ai.Target = Target;
        ai.set_enabled(true);
        dam->set_enabled(true);
        destroy(*this);
    }
}
