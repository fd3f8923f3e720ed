// A headless world for the vehicle kits: an engine, one running scene on a large flat ground,
// fixed 0.02 s frames (one physics step each), and builders for lanes and traffic cars.
#pragma once

#include "platform/app/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/kits/KitsTypes.h"
#include "platform/kits/SimpleCar.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/kits/TrafficSystem.h"
#include "platform/kits/TrafficWaypoint.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class TrafficWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::set_echo(false);
        Time::reset();
        Random::seed(14);
        SceneManager::reset();
        CollisionMatrix::reset();
        TemplateLibrary::clear();
        engine_ = std::make_unique<Engine>();
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("traffic"));
        GameObject& g = scene_->create_object("Ground");
        g.transform().set_position(Vec3(0, -0.5f, 0));
        g.add_component<BoxCollider>().set_size(Vec3(2000, 1, 2000));
    }
    void TearDown() override {
        engine_.reset();
        SceneManager::reset();
        TemplateLibrary::clear();
        CollisionMatrix::reset();
    }
    Scene& scene() { return *scene_; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->frame(0.02f);
    }

    /// A lane point at `at` (on the ground).
    TrafficWaypoint& point(Vec3 at, const std::string& name = "Lane") {
        GameObject& g = scene_->create_object(name);
        g.transform().set_position(at);
        return g.add_component<TrafficWaypoint>();
    }
    static void link(TrafficWaypoint& from, TrafficWaypoint& to) {
        from.next.emplace_back(&to.game_object());
    }
    /// A one-way lane through the points, in order; the last is a marked dead end.
    std::vector<TrafficWaypoint*> lane(const std::vector<Vec3>& points) {
        std::vector<TrafficWaypoint*> out;
        for (const Vec3& p : points) {
            out.push_back(&point(p));
            if (out.size() > 1) link(*out[out.size() - 2], *out.back());
        }
        out.back()->dead_end = true;
        return out;
    }

    /// A 1,200 kg car body (1.8 x 1.4 x 4.4 m) with a driver and its motor, facing +z at `at`.
    GameObject& car(Vec3 at, const std::string& name = "Car", Quat facing = Quat(1, 0, 0, 0)) {
        GameObject& g = scene_->create_object(name);
        g.set_tag("TrafficCar");
        g.transform().set_position_and_rotation(at, facing);
        auto& body = g.add_component<Rigidbody>();
        body.set_mass(1200.0f);
        auto& box = g.add_component<BoxCollider>();
        box.set_size(Vec3(1.8f, 1.4f, 4.4f));
        box.set_center(Vec3(0, 0.72f, 0));
        g.add_component<TrafficDriver>();
        g.add_component<SimpleCar>();
        return g;
    }
    static TrafficDriver& driver(GameObject& g) { return *g.get_component<TrafficDriver>(); }
    static Rigidbody& body(GameObject& g) { return *g.get_component<Rigidbody>(); }
    static float speed(GameObject& g) { return glm::length(body(g).velocity()); }

    std::unique_ptr<Engine> engine_;
    Scene* scene_ = nullptr;
};
