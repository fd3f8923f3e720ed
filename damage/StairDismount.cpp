#include "damage/StairDismount.h"

#include "damage/FightOnFoot.h"
#include "damage/RagdollPartScript.h"
#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/nav/NavMeshAgent.h"

void StairDismount::awake() {
    // Marked as the copy is made, so a double prepared ahead of a fight needs nothing at its
    // first knockdown.
    for (Rigidbody* b : game_object().get_components_in_children<Rigidbody>(true)) {
        GameObject& part = b->game_object();
        RagdollPartScript* mark = part.get_component<RagdollPartScript>();
        if (!mark) mark = &part.add_component<RagdollPartScript>();
        mark->mainScript = self();
    }
}

void StairDismount::warn_missing(Missing what, const char* text) {
    if (warned_ & what) return;
    warned_ |= what;
    Log::warning("StairDismount: '" + game_object().name() + "' has no " + text + "; that step is skipped");
}

void StairDismount::do_Ragdoll(Transform& getdirection, float impactforce) {
    do_Ragdoll(getdirection.forward(), impactforce);
}

void StairDismount::do_Ragdoll(Vec3 forward, float impactforce) {
    if (RagdollGetUp* getup = get_component<RagdollGetUp>()) {
        getup->set_ragdolled(true);
    } else {
        warn_missing(k_no_get_up, "ragdoll get-up script");
    }
    impactTarget = spineobj;
    if (!spineobj.try_get()) warn_missing(k_no_spine, "spineobj");
    impact = forward * impactforce;
    impactEndTime = static_cast<float>(Time::time()) + k_push_time;
    invoke("gettonormal", k_lie_time);
}

void StairDismount::update() {
    // A frozen frame is no frame of play: pushing then would pile up velocity while paused.
    if (Time::delta_time() <= 0.0f) return;
    if (!(static_cast<float>(Time::time()) < impactEndTime)) return;
    if (Rigidbody* target = impactTarget.try_get()) target->add_force(impact, ForceMode::VelocityChange);
}

void StairDismount::gettonormal() {
    if (RagdollGetUp* getup = get_component<RagdollGetUp>()) {
        getup->set_ragdolled(false);
    } else {
        warn_missing(k_no_get_up, "ragdoll get-up script");
    }
    if (NavMeshAgent* agent = get_component<NavMeshAgent>()) {
        agent->resume();
        if (FightOnFoot* fighter = get_component<FightOnFoot>()) {
            fighter->set_fighting(true);
        } else {
            warn_missing(k_no_fighter, "FightingPed");
        }
    }
    if (!game_object().compare_tag("Pedsrag")) return;
    // A pedestrian's double from the scene's pool goes back to it, standing as it first stood,
    // for the next pedestrian knocked over; any other is removed.
    KitPool* pool = scene().find_extension<KitPool>();
    if (!pool || !pool->owns(game_object())) {
        destroy(game_object());
        return;
    }
    cancel_invoke("gettonormal"); // a second knockdown's end must not cut the next life short
    pool->release(game_object());
    impactTarget = Ref<Rigidbody>();
    impact = Vec3(0.0f);
    impactEndTime = 0.0f;
    if (RagdollGetUp* getup = get_component<RagdollGetUp>()) getup->reset_to_rest();
}
