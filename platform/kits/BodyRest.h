// An object's layer and its rigid body's mass, kinematic flag and gravity as its template made
// them: a pooled enemy records them once when it wakes and puts them back, with the body at rest,
// before its next life (a death, a kick or a throw changes them).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/physics/Rigidbody.h"

class BodyRest {
  public:
    void record(const GameObject& object) {
        layer_ = object.layer();
        if (const Rigidbody* body = object.get_component<Rigidbody>()) {
            mass_ = body->mass();
            kinematic_ = body->is_kinematic();
            gravity_ = body->use_gravity();
        }
    }

    void restore(GameObject& object) const {
        object.set_layer(layer_);
        if (Rigidbody* body = object.get_component<Rigidbody>()) {
            body->set_velocity(Vec3(0.0f));
            body->set_angular_velocity(Vec3(0.0f));
            body->set_mass(mass_);
            body->set_is_kinematic(kinematic_);
            body->set_use_gravity(gravity_);
        }
    }

  private:
    int layer_ = 0;
    float mass_ = 1.0f;
    bool kinematic_ = true;
    bool gravity_ = false;
};
