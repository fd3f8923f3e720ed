// An object's layer, its rigid body's mass, kinematic flag and gravity and its minimap dot as its
// template made them: every pooled enemy (policeman, police car, robot) records them once when it
// wakes and puts them back, with the body at rest, before its next life (a death, a kick or a
// throw changes them; a death hides the dot).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/kits/MinimapMarker.h"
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
        if (const MinimapMarker* marker = object.get_component<MinimapMarker>())
            marker_shown_ = marker->visible;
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
        if (MinimapMarker* marker = object.get_component<MinimapMarker>()) marker->visible = marker_shown_;
    }

  private:
    int layer_ = 0;
    float mass_ = 1.0f;
    bool kinematic_ = true;
    bool gravity_ = false;
    bool marker_shown_ = true;
};
