// The grab on the hand trigger, the throw against the throwing animations, and the one-time jump
// of the pick-and-jump-throw move.
#include "hero/HandPickUp.h"

#include "enemies/TankController.h"
#include "enemies/TankSpawner.h"
#include "flow/GamePlay.h"
#include "hero/MyThirdPersonUserControl.h"
#include "platform/app/Log.h"
#include "platform/core/Scene.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/kits/SimpleCar.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include <string>

void HandPickUp::CamShutDown() {
    cam->set_active(false);
}

bool HandPickUp::HandArmed() const {
    // Several colliders can enter in one physics step; only the first one of an arming is taken.
    const BoxCollider* hand = get_component<BoxCollider>();
    return !hand || hand->enabled();
}

void HandPickUp::DisarmHand() {
    BoxCollider* hand = get_component<BoxCollider>();
    if (hand && hand->enabled()) hand->set_enabled(false);
}

void HandPickUp::HoldAtRef(GameObject& held) {
    held.transform().set_parent(&transform(), false);
    held.transform().set_local_position(Ref->transform().local_position());
    held.transform().set_local_rotation(Ref->transform().local_rotation());
}

void HandPickUp::MarkHeld(GameObject& held) {
    UnmarkHeld();
    // A held car sits inside the hero's capsule, and being kinematic it would push the hero out
    // of itself every step while it follows the hand: the hero would gain speed without limit.
    // Its colliders that share its layer go with it; others (triggers on their own layers) stay.
    const int own_layer = held.layer();
    held_layers_.push_back({::Ref<GameObject>(held), own_layer});
    held.set_layer(k_held_layer);
    for (Collider* c : held.get_components_in_children<Collider>(true)) {
        GameObject& part = c->game_object();
        if (&part == &held || part.layer() != own_layer) continue;
        held_layers_.push_back({::Ref<GameObject>(part), own_layer});
        part.set_layer(k_held_layer);
    }
}

void HandPickUp::UnmarkHeld() {
    for (HeldLayer& h : held_layers_) {
        if (GameObject* object = h.object.try_get()) object->set_layer(h.layer);
    }
    held_layers_.clear();
}

void HandPickUp::on_enable() {
    // Back in the hand after a change of form: what is still held passes through the hero again.
    if (GameObject* held = Car.try_get(); held && held_layers_.empty()) MarkHeld(*held);
}

void HandPickUp::on_disable() {
    UnmarkHeld();
}

void HandPickUp::on_destroy() {
    UnmarkHeld();
}

void HandPickUp::on_trigger_enter(Collider& other) {
    if (!HandArmed()) return;
    GameObject& object = other.game_object();
    if (object.compare_tag("TrafficCar")) {
        if (TankController* tank = object.get_component<TankController>()) {
            TankGrab(other, *tank);
        } else {
            // A traffic car with the traffic kit's simple car has no wreck to hand over: it is
            // grabbed like any other car, and its driver gives it up below.
            CarGrab(object);
        }
    } else if (object.compare_tag("PoliceCar")) {
        CarGrab(object);
    }
}

void HandPickUp::CarGrab(GameObject& car) {
    Car = ::Ref<GameObject>(car);
    // The driver must stop steering the body before it is frozen into the hand; it stays a free
    // body from now on, held, flying or lying.
    if (car.get_component<SimpleCar>()) {
        if (TrafficDriver* driver = car.get_component<TrafficDriver>()) driver->let_go();
    }
    if (Rigidbody* body = car.get_component<Rigidbody>()) {
        body->set_is_kinematic(true);
        body->set_mass(k_held_mass);
        body->set_use_gravity(false);
    }
    HoldAtRef(car);
    MarkHeld(car);
    DisarmHand();
}

void HandPickUp::TankGrab(Collider& collider, TankController& tank) {
    GameObject& tank_object = tank.game_object();
    if (MinimapMarker* marker = tank_object.get_component<MinimapMarker>()) marker->hide();

    // The wreck is a copy from the scene's effect pool that goes back after its lifetime, held
    // or thrown, as a clone would be removed; a reused one starts still, as the template's.
    KitPool& pool = scene().extension<KitPool>();
    GameObject& wreck = pool.spawn_effect(tank.DeadIts.get(), tank_object.transform().position(),
                                          tank_object.transform().rotation(), k_wreck_lifetime);
    KitPool::restore_body(wreck, tank.DeadIts.get());
    Car = ::Ref<GameObject>(wreck);

    GamePlay::EnemyCount += 1;
    Log::info({"EnemyCount: ", Log::Number(GamePlay::EnemyCount)});

    GameObject* gameplay = scene().find_with_tag("GamePlay");
    TankSpawner* spawner = gameplay ? gameplay->get_component<TankSpawner>() : nullptr;
    if (spawner) {
        spawner->SpawnAI(::Ref<GameObject>(tank_object));
    } else {
        Log::warning("HandPickUp: no TankSpawner on an object tagged \"GamePlay\", the tank is not replaced");
    }

    if (Rigidbody* body = wreck.get_component<Rigidbody>()) body->set_use_gravity(false);
    HoldAtRef(wreck);
    MarkHeld(wreck);

    const ::Ref<Collider> touched(collider);
    const ::Ref<GameObject> tank_ref(tank_object);
    const auto report = [&](const char* both, const char* collider_only, const char* gone) {
        if (!touched)
            Log::info(gone);
        else if (tank_ref)
            Log::info(both);
        else
            Log::info(collider_only);
    };
    report("HandPickUp: tank collider and tank present before hiding",
           "HandPickUp: tank collider present, tank gone before hiding",
           "HandPickUp: tank collider gone before hiding");
    tank_object.set_active(false);
    report("HandPickUp: tank collider and tank present after hiding",
           "HandPickUp: tank collider present, tank gone after hiding",
           "HandPickUp: tank collider gone after hiding");
    DisarmHand();
}

bool HandPickUp::ThrowMomentReached() const {
    const AnimatorStateInfo grab = ParentAnim->get_current_state_info(k_grab_layer);
    if (grab.is_name("car throw") && grab.normalized_time > k_car_throw_moment) return true;
    if (grab.is_name("Carpickjump") && grab.normalized_time > k_pick_jump_moment) return true;
    const AnimatorStateInfo base = ParentAnim->get_current_state_info(0);
    return base.is_name("TankThrow") && base.normalized_time > k_tank_throw_moment;
}

void HandPickUp::Throw() {
    GameObject* held = Car.try_get();
    UnmarkHeld();
    if (!held) {
        Car.reset();
        return;
    }
    checkjump = true;
    const Vec3 hero_forward = transform().root().forward();
    if (Rigidbody* body = held->get_component<Rigidbody>()) {
        body->set_mass(k_thrown_mass);
        body->set_use_gravity(true);
        body->set_is_kinematic(false);
        body->add_force(hero_forward * k_throw_force, ForceMode::Force);
        body->add_torque(-(held->transform().forward() * k_throw_torque), ForceMode::Force);
    }
    Log::info("Forceeeeeeeee");
    held->transform().set_parent(nullptr, true);
    Car.reset();
}

void HandPickUp::JumpOnPickJump() {
    // One jump as layer 2 enters "Carpickjump"; the throw later in the same state sets checkjump
    // again, which must wait for the next pick-and-jump.
    const bool in_pick_jump = ParentAnim->get_current_state_info(k_grab_layer).is_name("Carpickjump");
    const bool entered = in_pick_jump && !in_pick_jump_;
    in_pick_jump_ = in_pick_jump;
    if (!entered || !checkjump) return;
    MyThirdPersonUserControl* input =
        transform().root().game_object().get_component<MyThirdPersonUserControl>();
    if (!input) return;
    checkjump = false;
    input->jump();
    Log::info("makejump");
}

void HandPickUp::update() {
    // What was held went back to the effect pool while held (a wreck whose time ran out):
    // nothing is held.
    const KitPool* pool = scene().find_extension<KitPool>();
    if (const GameObject* held = Car.try_get(); held && pool && pool->is_waiting(*held)) {
        UnmarkHeld();
        Car.reset();
    }
    JumpOnPickJump();
    if (ThrowMomentReached()) Throw();
}
