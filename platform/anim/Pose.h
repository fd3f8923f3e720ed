// The evaluated pose of one animated object: each joint's local rotation (and position, where a
// clip keys one), plus the hand and foot IK goals for the renderer to solve.
#pragma once

#include "platform/core/Math.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

struct JointPose {
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f}; ///< local rotation
    Vec3 position{0.0f};                   ///< local position, metres; valid when has_position
    bool has_position = false;             ///< false: the model's rest position applies
};

/// Where a hand or foot should reach, in world space, and how strongly (0..1).
struct IKGoal {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float position_weight = 0.0f;
    float rotation_weight = 0.0f;
};

class Pose {
  public:
    /// Joint names, in the order of `joints()` (shared with the controller).
    const std::vector<std::string>& names() const { return names_ ? *names_ : empty_names(); }
    const std::vector<JointPose>& joints() const { return joints_; }
    std::size_t size() const { return joints_.size(); }
    /// The joint named `name`, or null if no clip of the controller animates it.
    const JointPose* find(std::string_view name) const {
        const auto& n = names();
        for (std::size_t i = 0; i < n.size(); ++i) {
            if (n[i] == name) return &joints_[i];
        }
        return nullptr;
    }
    const IKGoal& ik_goal(AvatarIKGoal goal) const { return ik_[static_cast<std::size_t>(goal)]; }

    // For the Animator that fills it.
    void reset(std::shared_ptr<const std::vector<std::string>> names) {
        names_ = std::move(names);
        joints_.assign(names_ ? names_->size() : 0, JointPose{});
        ik_ = {};
    }
    std::vector<JointPose>& mutable_joints() { return joints_; }
    std::array<IKGoal, 4>& mutable_ik() { return ik_; }

  private:
    static const std::vector<std::string>& empty_names() {
        static const std::vector<std::string> none;
        return none;
    }
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<JointPose> joints_;
    std::array<IKGoal, 4> ik_{};
};
