// A headless world for physics tests: an engine, one running scene, fixed 0.02 s frames.
#pragma once

#include "platform/app/Log.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// Writes down every physics event its object hears, as "enter:Name", "stay:Name", ...
class EventLog : public Behaviour<EventLog> {
  public:
    std::vector<std::string> events;
    // Copies, one for each "collision:" entry and in the same order, as long as a test does not
    // clear events alone.
    std::vector<Collision> collisions;
    // Compares whole strings, so "enter:Ball" does not count "enter:Ball2".
    int count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e ? 1 : 0;
        return n;
    }
    void on_trigger_enter(Collider& o) override { events.push_back("enter:" + o.name()); }
    void on_trigger_stay(Collider& o) override { events.push_back("stay:" + o.name()); }
    void on_trigger_exit(Collider& o) override { events.push_back("exit:" + o.name()); }
    void on_collision_enter(const Collision& c) override {
        // Uses the name of the collider's own object, which may be a child of the one holding the
        // body.
        events.push_back("collision:" + c.collider->name());
        collisions.push_back(c);
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    // The physics statics are registered before the reset so that it covers them, and the reset
    // comes before the engine so that each test starts from fresh values.
    void SetUp() override {
        Log::set_echo(false);
        register_physics_statics();
        StaticRegistry::reset_all();
        engine_ = std::make_unique<Engine>();
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("physics"));
    }
    // The engine goes first, while the statics still hold the values it ran with. Tests that loop
    // over cases also call this by hand, so it may run twice in a row; resetting an empty engine_
    // does nothing.
    void TearDown() override {
        engine_.reset();
        StaticRegistry::reset_all();
    }

    Scene& scene() { return *scene_; }
    PhysicsWorld& world() { return scene_->extension<PhysicsWorld>(); }
    /// Runs n frames of 0.02 s: exactly one physics step each.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(0.02f);
    }

    // The position and layer are set before the caller adds any component, so colliders and bodies
    // are created in place.
    GameObject& make(const std::string& name, Vec3 position, int layer = 0) {
        GameObject& g = scene_->create_object(name);
        g.transform().set_position(position);
        g.set_layer(layer);
        return g;
    }
    /// A static 100 x 1 x 100 m slab whose top is at y = 0.
    GameObject& ground() {
        GameObject& g = make("Ground", Vec3(0, -0.5f, 0));
        g.add_component<BoxCollider>().set_size(Vec3(100, 1, 100));
        return g;
    }
    /// A 1 m dynamic cube.
    Rigidbody& cube(const std::string& name, Vec3 position, float mass = 1.0f) {
        GameObject& g = make(name, position);
        g.add_component<BoxCollider>();
        auto& rb = g.add_component<Rigidbody>();
        rb.set_mass(mass);
        return rb;
    }

  private:
    std::unique_ptr<Engine> engine_;
    // Borrowed: ownership went to SceneManager in SetUp, and the pointer is not cleared in
    // TearDown, so use it only between the two.
    Scene* scene_ = nullptr;
};
