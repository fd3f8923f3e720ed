#include "platform/nav/NavMeshAgent.h"

#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Rigidbody.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>

NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() {
    if (mesh_) mesh_->remove_agent(*this);
}

void NavMeshAgent::on_enable() {
    scene().extension<NavMesh>().add_agent(*this);
}

void NavMeshAgent::on_disable() {
    release_body();
    if (mesh_) mesh_->remove_agent(*this);
}

void NavMeshAgent::release_body() {
    // The body stops with the agent: it keeps only what physics gave it beyond the agent's own
    // motion (a push), not the walk.
    if (!airborne_ && driven_velocity_ != Vec3(0.0f)) {
        Rigidbody* body = get_component<Rigidbody>();
        if (body && body->is_active_and_enabled() && !body->is_kinematic())
            body->set_velocity(body->velocity() - driven_velocity_);
    }
    driven_velocity_ = Vec3(0.0f);
}

void NavMeshAgent::set_speed(float v) {
    speed_ = std::max(v, 0.0f);
    params_dirty_ = true;
}

void NavMeshAgent::set_acceleration(float a) {
    acceleration_ = std::max(a, 0.0f);
    params_dirty_ = true;
}

void NavMeshAgent::set_radius(float r) {
    radius_ = std::max(r, 0.01f);
    params_dirty_ = true;
}

void NavMeshAgent::set_height(float h) {
    height_ = std::max(h, 0.01f);
    params_dirty_ = true;
}

void NavMeshAgent::push_params() {
    params_dirty_ = false;
    if (!mesh_ || crowd_index_ < 0) return;
    dtCrowdAgentParams p = mesh_->crowd()->getAgent(crowd_index_)->params;
    p.radius = radius_;
    p.height = height_;
    p.maxAcceleration = acceleration_;
    p.maxSpeed = speed_;
    p.collisionQueryRange = radius_ * 12.0f;
    p.pathOptimizationRange = radius_ * 30.0f;
    mesh_->crowd()->updateAgentParameters(crowd_index_, &p);
}

namespace {
// A destination that moved less than this (metres) from the one the crowd is heading for is not
// planned again: chasing a walking target by setting its position every frame would otherwise
// replan every agent's path every frame (and wake arrived agents).
constexpr float k_replan_distance = 0.25f;
} // namespace

bool NavMeshAgent::set_destination(Vec3 target) {
    const bool near_last =
        has_destination_ && requested_ && glm::length(target - requested_at_) < k_replan_distance;
    destination_ = target;
    has_destination_ = true;
    if (!mesh_ || crowd_index_ < 0) return mesh_ != nullptr; // sent once the agent is on the mesh
    if (stopped_) return true;
    // An arrived agent checks its distance to the destination every frame and sets off again
    // when it has moved away.
    if (near_last) return true;
    arrived_ = false;
    request_target();
    return true;
}

void NavMeshAgent::request_target() {
    if (!mesh_ || crowd_index_ < 0) return;
    const float ext[3] = {4.0f, 20.0f, 4.0f};
    dtPolyRef ref = 0;
    float nearest[3];
    mesh_->query()->findNearestPoly(&destination_.x, ext, mesh_->crowd()->getFilter(0), &ref, nearest);
    if (ref) mesh_->crowd()->requestMoveTarget(crowd_index_, ref, nearest);
    requested_ = ref != 0;
    requested_at_ = destination_;
}

Vec3 NavMeshAgent::velocity() const {
    if (!mesh_ || crowd_index_ < 0) return Vec3(0.0f);
    const float* v = mesh_->crowd()->getAgent(crowd_index_)->vel;
    return Vec3(v[0], v[1], v[2]);
}

float NavMeshAgent::remaining_distance() const {
    if (!has_destination_) return 0.0f;
    if (!mesh_ || crowd_index_ < 0) {
        return glm::length(destination_ - (transform().position() - Vec3(0.0f, base_offset, 0.0f)));
    }
    const dtCrowdAgent* ag = mesh_->crowd()->getAgent(crowd_index_);
    const Vec3 here(ag->npos[0], ag->npos[1], ag->npos[2]);
    const bool moving = ag->targetState == DT_CROWDAGENT_TARGET_VALID && !arrived_;
    const Vec3 goal = moving ? Vec3(ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]) : destination_;
    if (!moving || ag->ncorners == 0) return glm::length(goal - here);
    // Along the corridor: through the next corners, then straight on when the path goes further.
    float total = 0.0f;
    Vec3 prev = here;
    for (int i = 0; i < ag->ncorners; ++i) {
        const Vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
        total += glm::length(c - prev);
        prev = c;
    }
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) total += glm::length(goal - prev);
    return total;
}

void NavMeshAgent::set_is_stopped(bool stopped) {
    if (stopped == stopped_) return;
    stopped_ = stopped;
    if (!mesh_ || crowd_index_ < 0) return;
    if (stopped) {
        release_body();
        mesh_->crowd()->resetMoveTarget(crowd_index_);
        // Stands still at once rather than coasting to a halt.
        dtCrowdAgent* ag = mesh_->crowd()->getEditableAgent(crowd_index_);
        for (int i = 0; i < 3; ++i) ag->vel[i] = ag->nvel[i] = ag->dvel[i] = 0.0f;
    } else if (has_destination_) {
        arrived_ = false;
        request_target();
    }
}

bool NavMeshAgent::warp(Vec3 position) {
    airborne_ = false;
    if (!mesh_) {
        transform().set_position(position);
        return false;
    }
    if (crowd_index_ >= 0) {
        mesh_->crowd()->removeAgent(crowd_index_);
        crowd_index_ = -1;
    }
    transform().set_position(position);
    if (!mesh_->crowd()) return false;
    const bool placed = mesh_->place(*this);
    if (!placed) written_pose_ = transform().pose_version();
    return placed;
}
