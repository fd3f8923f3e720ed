#include "enemies/PedestrianController.h"

#include "damage/StairDismount.h"
#include "platform/anim/Animator.h"
#include "platform/app/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

void PedestrianController::awake() {
    if (Animator* a = get_component<Animator>()) {
        animator = *a;
        locomotion = std::make_unique<Locomotion>(*a);
    }
}

void PedestrianController::start() {
    if (PedsRagdoll && prepared_ragdolls > 0)
        scene().extension<KitPool>().prepare(PedsRagdoll.get(), static_cast<std::size_t>(prepared_ragdolls));
    if (Rigidbody* b = get_component<Rigidbody>()) body = *b;
    if (TrafficDriver* driver = get_component<TrafficDriver>()) {
        // The driver outlives nothing it calls: a removed controller turns the callbacks into no-ops.
        const Ref<PedestrianController> self(*this);
        driver->set_ai_update([self](float steering, float brake, float throttle, bool upside_down) {
            if (PedestrianController* p = self.try_get())
                p->OnAIUpdate(steering, brake, throttle, upside_down);
        });
        driver->set_speed_query([self](float& carSpeed) {
            if (PedestrianController* p = self.try_get()) p->UpdateSpeed(carSpeed);
        });
    }
}

void PedestrianController::on_enable() {
    speed = 0.0f;
    direction = 0.0f;
    tempPedsRagdoll = Ref<GameObject>();
    getdirection = Ref<GameObject>();
    kept_direction_ = Vec3(0.0f, 0.0f, 1.0f);
    if (locomotion) locomotion->reset();
}

void PedestrianController::OnAIUpdate(float steering, float brake, float throttle, bool /*isUpSideDown*/) {
    speed = std::clamp(throttle - brake, 0.0f, 1.0f);
    direction = steering;
}

void PedestrianController::UpdateSpeed(float& carSpeed) {
    // Along the pedestrian's facing: a walk towards the south or the west is as fast as one
    // towards the north (the world z alone would read it as standing or walking backwards).
    const Rigidbody* b = body.try_get();
    carSpeed = b ? glm::dot(b->velocity(), transform().forward()) : 0.0f;
}

void PedestrianController::update() {
    if (!animator || !locomotion) return;
    if (Rigidbody* b = body.try_get(); b && b->constraints() != RigidbodyConstraints::FreezeRotation) {
        b->set_constraints(RigidbodyConstraints::FreezeRotation);
    }
    locomotion->update(speed, direction * k_turn_per_steering);
}

void PedestrianController::take_hit(int amount, Vec3 direction) {
    const Vec3 flat(direction.x, 0.0f, direction.z);
    if (glm::dot(flat, flat) > 1e-8f && !knocked_down())
        transform().set_rotation(math::look_rotation(glm::normalize(flat)));
    take_damage(amount);
}

void PedestrianController::take_damage(int /*amount*/) {
    // Flames come as a stream of puffs: the first one knocks the person over.
    if (knocked_down()) return;
    startragdoll(transform(), 0.0f);
}

bool PedestrianController::knocked_down() const {
    return !game_object().active_in_hierarchy() || is_invoking("delayragdoll");
}

void PedestrianController::startragdoll(Transform& getsdirection, float /*getsforce*/) {
    // Two blasts (or a shot and its blast) in the same moment would leave two doubles of one person.
    if (is_invoking("delayragdoll")) return;
    getdirection = getsdirection.game_object();
    kept_direction_ = getsdirection.forward();
    const Transform& own = transform();
    tempPedsRagdoll = scene().extension<KitPool>().acquire(PedsRagdoll.get(), own.position(), own.rotation());
    invoke("delayragdoll", 0.0f);
}

void PedestrianController::delayragdoll() {
    GameObject& ragdoll = *tempPedsRagdoll.get();
    // The double falls from the pose the pedestrian was walking in.
    if (RagdollGetUp* getup = ragdoll.get_component<RagdollGetUp>()) getup->copy_pose(game_object());
    if (StairDismount* knockdown = ragdoll.get_component<StairDismount>()) {
        // A spent blast switched off in a pooled effect counts as gone, as a removed one does.
        if (GameObject* blast = getdirection.try_get(); blast && blast->active_in_hierarchy()) {
            knockdown->do_Ragdoll(blast->transform(), k_ragdoll_force);
        } else {
            // The blast has removed itself: the push keeps the direction it had when it struck.
            knockdown->do_Ragdoll(kept_direction_, k_ragdoll_force);
        }
    } else {
        // The double stands in the pedestrian's place all the same; it just does not fall.
        Log::warning("PedestrianController: the ragdoll '" + ragdoll.name() + "' has no StairDismount");
    }
    game_object().set_active(false);
}
