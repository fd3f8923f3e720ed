// An agent on the scene's navmesh: walks its object to a destination, turning it towards its motion.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

#include <cstdint>

class NavMesh;

class NavMeshAgent : public Behaviour<NavMeshAgent> {
  public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    /// Top speed, m/s.
    float speed() const { return speed_; }
    void set_speed(float v);
    /// Most change of velocity per second, m/s².
    float acceleration() const { return acceleration_; }
    void set_acceleration(float a);
    /// Turning rate towards the direction of motion, degrees/s.
    float angular_speed = 120.0f;
    /// The agent stops this far from its destination, metres.
    float stopping_distance = 0.0f;
    /// Radius and height of the agent, metres.
    float radius() const { return radius_; }
    void set_radius(float r);
    float height() const { return height_; }
    void set_height(float h);
    /// Height of the object above the navmesh surface, metres (a helicopter flies this high).
    float base_offset = 0.0f;
    /// Whether the agent turns its object (off: game code turns it).
    bool update_rotation = true;

    /// Sets the goal; the nearest navmesh point is used. False when no navmesh point is near.
    bool set_destination(Vec3 target);
    Vec3 destination() const { return destination_; }
    bool has_destination() const { return has_destination_; }
    /// Current velocity, m/s (zero while stopped or off the crowd).
    Vec3 velocity() const;
    /// Remaining walking distance to the destination, metres (0 without a destination).
    float remaining_distance() const;
    /// Stops on the spot; the destination is kept for resume().
    bool is_stopped() const { return stopped_; }
    void set_is_stopped(bool stopped);
    void stop() { set_is_stopped(true); }
    void resume() { set_is_stopped(false); }
    /// Moves the agent (and its object) to the nearest navmesh point of `position` at once.
    bool warp(Vec3 position);
    /// Whether the agent stands on the navmesh (it joins the crowd once the mesh exists).
    bool is_on_nav_mesh() const { return crowd_index_ >= 0; }
    /// The agent is within its stopping distance of the destination and stands still.
    bool has_arrived() const { return arrived_; }
    /// The object's dynamic body was knocked off the surface (pushed, thrown): physics moves it
    /// until it comes to rest on the walkable surface, then the agent goes on from there.
    bool is_airborne() const { return airborne_; }

    static void describe(Describe<NavMeshAgent>& d) {
        d.field("speed", &NavMeshAgent::speed_).field("acceleration", &NavMeshAgent::acceleration_);
        MH_FIELDS(d, angular_speed, stopping_distance);
        d.field("radius", &NavMeshAgent::radius_).field("height", &NavMeshAgent::height_);
        MH_FIELDS(d, base_offset, update_rotation);
        d.method("Stop", &NavMeshAgent::stop).method("Resume", &NavMeshAgent::resume);
    }

  protected:
    void on_enable() override;
    void on_disable() override;

  private:
    friend class NavMesh;
    void push_params();
    void request_target();
    /// Takes the agent's own velocity back out of its dynamic body (stopping, switching off).
    void release_body();

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    NavMesh* mesh_ = nullptr;
    int crowd_index_ = -1;
    bool params_dirty_ = true;
    Vec3 destination_{0.0f};
    bool has_destination_ = false;
    bool stopped_ = false;
    bool arrived_ = false;
    std::uint64_t written_pose_ = ~0ull;
    Vec3 written_position_{0.0f}; // where the agent last put its object
    Vec3 driven_velocity_{0.0f};  // the velocity it gave its object's dynamic body
    bool requested_ = false;      // the crowd heads for requested_at_
    Vec3 requested_at_{0.0f};
    bool airborne_ = false;
    float rest_time_ = 0.0f; // seconds the airborne body has been at rest
};
