// The two-bone reach: the end lands on reachable targets, bends towards the pole, keeps lengths.
#include "platform/anim/TwoBoneIk.h"

#include <gtest/gtest.h>

namespace {

struct Chain {
    Vec3 root, mid, end;
};

/// Applies the solution the way a renderer would: turn the upper bone, then the lower one.
Chain apply(const Chain& c, const TwoBoneIkResult& r) {
    const Vec3 mid = c.root + r.upper * (c.mid - c.root);
    const Vec3 end = mid + r.lower * (r.upper * (c.end - c.mid));
    return {c.root, mid, end};
}

TEST(TwoBoneIk, ReachesTargetsAndBendsTowardsThePole) {
    const Chain arm{{0, 0, 0}, {0, -1, 0}, {0, -2, 0}}; // a straight arm hanging down
    struct Case {
        Vec3 target;
        Vec3 pole;
        bool reachable;
    };
    const Case cases[] = {
        {{1, -1, 0}, {0, 0, -5}, true},
        {{0, -1.2f, 0.5f}, {0, 0, -5}, true}, // folded up: the elbow must go behind
        {{0.5f, 0.5f, 0.5f}, {5, 0, 0}, true},
        {{0, 0, 5}, {0, 0, -5}, false}, // too far: the arm points at it
    };
    for (const Case& k : cases) {
        const TwoBoneIkResult r = solve_two_bone_ik(arm.root, arm.mid, arm.end, k.target, k.pole);
        const Chain out = apply(arm, r);
        EXPECT_EQ(r.reached, k.reachable);
        EXPECT_NEAR(glm::length(out.mid - out.root), 1.0f, 1e-4f) << "bone lengths are kept";
        EXPECT_NEAR(glm::length(out.end - out.mid), 1.0f, 1e-4f);
        if (k.reachable) {
            EXPECT_NEAR(glm::length(out.end - k.target), 0.0f, 1e-3f);
            // The elbow lies on the pole's side of the root-target line.
            const Vec3 dir = glm::normalize(k.target - out.root);
            const Vec3 side = math::project_on_plane(out.mid - out.root, dir);
            EXPECT_GT(glm::dot(side, math::project_on_plane(k.pole - out.root, dir)), 0.0f);
        } else {
            EXPECT_NEAR(glm::length(glm::normalize(out.end - out.root) - glm::normalize(k.target)), 0.0f,
                        1e-2f);
        }
    }
}

} // namespace
