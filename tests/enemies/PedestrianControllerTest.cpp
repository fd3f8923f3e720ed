// The pedestrian's walk under the traffic AI (speed from throttle and brake, the 45-degree turn,
// the body's constraints, the speed it reports) and its knockdown by a blast, also by one that has
// removed itself before the ragdoll falls; flames and shots knock it over the same way; a
// pedestrian and its double used again are as fresh ones.
#include "tests/support/CombatWorld.h"

#include "damage/StairDismount.h"
#include "enemies/PedestrianController.h"
#include "platform/anim/Animator.h"
#include "platform/kits/Locomotion.h"
#include "platform/kits/Projectile.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/kits/TrafficDriver.h"
#include "platform/kits/TrafficWaypoint.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {
/// The double of the red look, from the shipped templates.
TemplateRef red_double() {
    LoadReport report;
    GameObject* proto = TemplateLibrary::get("PedsRagdollRed", report);
    EXPECT_NE(proto, nullptr) << report.text();
    return proto ? TemplateRef{"PedsRagdollRed", Ref<GameObject>(*proto)} : TemplateRef{};
}

int doubles(const CombatWorld& w) {
    int n = 0;
    for (const auto& g : w.scene().objects())
        n += g->name().rfind("PedsRagdollRed", 0) == 0 && !g->is_destroying() &&
             g->get_component<StairDismount>();
    return n;
}

/// A pedestrian standing on the walk controller the game ships, with its body and its driver.
struct PedWorld {
    CombatWorld w;
    GameObject* ped = nullptr;
    PedestrianController* controller = nullptr;
    Animator* animator = nullptr;
    Rigidbody* body = nullptr;
    TrafficDriver* driver = nullptr;

    /// With `driven`, a pavement driver on the object too (it takes over the AI's decisions).
    explicit PedWorld(bool driven = false) {
        ped = &w.object("Pedestrian");
        ped->set_tag("Pedsrag");
        body = &ped->add_component<Rigidbody>();
        body->set_use_gravity(false);
        ped->add_component<CapsuleCollider>();
        animator = &ped->add_component<Animator>();
        animator->set_apply_root_motion(true);
        std::string error;
        animator->set_controller(AssetLibrary::load<AnimatorController>("anim/pedestrian.json", error));
        EXPECT_TRUE(error.empty()) << error;
        if (driven) {
            driver = &ped->add_component<TrafficDriver>();
            driver->pavement = true;
        }
        controller = &ped->add_component<PedestrianController>();
        w.frames(1);
    }
    /// The AI's decision held for `seconds`.
    void ai(float steering, float brake, float throttle, float seconds = 1.5f) {
        const double until = Time::time() + seconds;
        while (Time::time() < until) {
            controller->OnAIUpdate(steering, brake, throttle, false);
            w.frames(1);
        }
    }
};
} // namespace

TEST(PedestrianController, WalksAtThrottleLessBrakeNeverBelowStandingNorAboveTheFullWalk) {
    struct Case {
        float throttle, brake, speed;
    };
    for (Case c : {Case{0.3f, 0.5f, 0.0f}, Case{0.8f, 0.1f, 0.7f}, Case{1.0f, 0.0f, 1.0f},
                   Case{0.0f, 1.0f, 0.0f}, Case{2.0f, 0.0f, 1.0f}}) {
        PedWorld p;
        p.ai(0.0f, 0.0f, 0.6f); // walking first: a negative request would pull "Speed" below 0
        p.ai(0.0f, c.brake, c.throttle);
        EXPECT_FLOAT_EQ(p.controller->walking_speed(), c.speed) << c.throttle << " - " << c.brake;
        EXPECT_NEAR(p.animator->get_float("Speed"), c.speed, 0.01f) << c.throttle << " - " << c.brake;
        EXPECT_GE(p.animator->get_float("Speed"), -1e-4f);
    }
}

TEST(PedestrianController, SteeringTurnsTheLocomotionByFortyFiveDegreesPerUnit) {
    struct Case {
        float steering, degrees;
    };
    for (Case c : {Case{1.0f, 45.0f}, Case{-1.0f, -45.0f}, Case{0.5f, 22.5f}, Case{0.0f, 0.0f}}) {
        PedWorld p;
        p.ai(c.steering, 0.0f, 0.8f);
        EXPECT_FLOAT_EQ(p.controller->direction, c.steering);
        EXPECT_NEAR(p.animator->get_float("Direction"), c.degrees, 0.05f) << "steering " << c.steering;
        EXPECT_TRUE(p.animator->get_current_state_info(0).is_name("Locomotion.WalkRun"));
    }
}

TEST(PedestrianController, WalksAndTurnsByTheControllersRootMotionWhileTheBodyNeverTips) {
    PedWorld p;
    p.body->set_constraints(RigidbodyConstraints::FreezePositionY);
    p.ai(0.0f, 0.0f, 1.0f, 2.0f);
    EXPECT_EQ(p.body->constraints(), RigidbodyConstraints::FreezeRotation)
        << "rotation frozen, position free";
    const Vec3 straight = p.ped->transform().position();
    EXPECT_GT(straight.z, 1.5f) << "walked along its facing";
    EXPECT_NEAR(straight.x, 0.0f, 0.05f);
    // The speed the AI reads is the walk along the facing, whichever way the pedestrian faces.
    float reported = 0.0f;
    p.controller->UpdateSpeed(reported);
    EXPECT_GT(reported, 0.8f);

    const Vec3 before = p.ped->transform().forward();
    p.ai(1.0f, 0.0f, 1.0f, 1.0f);
    const Vec3 after = p.ped->transform().forward();
    const float turned = std::atan2(after.x, after.z) - std::atan2(before.x, before.z);
    EXPECT_GT(turned * math::k_rad_to_deg, 30.0f) << "full right steering turns it to the right";
    EXPECT_NEAR(p.ped->transform().up().y, 1.0f, 1e-4f);

    // Walking west: no world z at all, yet the AI reads the full walk.
    p.ai(0.0f, 0.0f, 1.0f, 1.0f); // the turn eases out
    p.ped->transform().set_euler_angles(Vec3(0, -90, 0));
    p.ai(0.0f, 0.0f, 1.0f, 0.5f);
    ASSERT_LT(p.ped->transform().forward().x, -0.99f);
    EXPECT_NEAR(p.body->velocity().z, 0.0f, 0.05f);
    p.controller->UpdateSpeed(reported);
    EXPECT_GT(reported, 0.8f);
}

TEST(PedestrianController, TheDriverOnItsObjectSteersItThroughTheTwoCallbacks) {
    PedWorld p(true);
    // A pavement lane straight ahead: the driver's decisions reach the pedestrian.
    GameObject& a = p.w.object("A", Vec3(0, 0, -2));
    GameObject& b = p.w.object("B", Vec3(0, 0, 40));
    auto& wa = a.add_component<TrafficWaypoint>();
    auto& wb = b.add_component<TrafficWaypoint>();
    wa.pavement = wb.pavement = true;
    wa.next.emplace_back(&b);
    wb.dead_end = true;
    p.driver->cruise_speed = 2.5f;
    p.driver->length = 0.6f;
    p.driver->place(wa, wb, 2.0f); // as the spawner places a pedestrian
    p.w.seconds(2.0);
    EXPECT_GT(p.controller->walking_speed(), 0.3f);
    EXPECT_GT(p.ped->transform().position().z, 1.5f);
    EXPECT_NEAR(p.ped->transform().position().x, 0.0f, 0.1f);
}

TEST(PedestrianController, ABlastLeavesItsRagdollDoubleFlungAlongTheBlastOrAlongTheFacingItHadWhenItStruck) {
    struct Case {
        const char* what;
        bool blast_gone; // by the time the delayed half runs (a paused frame in between)
        float turn_to;   // the blast's heading when the delayed half runs, if it still exists
        Vec3 push;       // expected push direction
    };
    for (Case c : {Case{"the blast still there, turned since", false, 180.0f, Vec3(0, 0, -1)},
                   Case{"the blast still there, unmoved", false, 90.0f, Vec3(1, 0, 0)},
                   Case{"the blast gone", true, 0.0f, Vec3(1, 0, 0)}}) {
        PedWorld p;
        LoadReport report;
        GameObject* proto = TemplateLibrary::get("PedsRagdollRed", report);
        ASSERT_NE(proto, nullptr) << report.text();
        p.controller->PedsRagdoll = TemplateRef{"PedsRagdollRed", Ref<GameObject>(*proto)};
        p.ped->transform().set_position_and_rotation(Vec3(3, 0, 4), math::euler(Vec3(0, 30, 0)));
        GameObject& blast = p.w.object("Blast", Vec3(0, 0, 4));
        blast.transform().set_euler_angles(Vec3(0, 90, 0)); // facing the pedestrian, +x

        if (c.blast_gone) Time::set_time_scale(0.0f);
        p.controller->startragdoll(blast.transform(), 0.3f);
        GameObject* ragdoll = p.controller->ragdoll();
        ASSERT_NE(ragdoll, nullptr) << c.what;
        EXPECT_LT(glm::distance(ragdoll->transform().position(), Vec3(3, 0, 4)), 1e-4f);
        EXPECT_TRUE(p.ped->active_self()) << "the pedestrian goes only once the double falls";
        if (c.blast_gone) {
            p.w.scene().destroy(blast);
            p.w.frames(1);
            Time::set_time_scale(1.0f);
        } else {
            blast.transform().set_euler_angles(Vec3(0, c.turn_to, 0));
        }
        p.w.frames(1);

        EXPECT_FALSE(p.ped->active_self()) << c.what;
        const StairDismount* knockdown = ragdoll->get_component<StairDismount>();
        ASSERT_NE(knockdown, nullptr);
        const Vec3 push = knockdown->impact_velocity();
        EXPECT_NEAR(glm::length(push), 25.0f, 1e-3f) << c.what << ": always 25, whatever the blast brought";
        EXPECT_GT(glm::dot(push / 25.0f, c.push), 0.999f) << c.what;
    }
}

// The dragon's flames are a stream of projectiles: the first puff that reaches a pedestrian
// knocks it over as its double, flung the way the flames travel; the puffs after it leave no
// second double.
TEST(PedestrianController, FlamesKnockItOverOnceFlungTheWayTheyTravel) {
    PedWorld p;
    p.controller->PedsRagdoll = red_double();
    ASSERT_TRUE(p.controller->PedsRagdoll);
    p.ped->transform().set_position_and_rotation(Vec3(0, 0, 0), math::euler(Vec3(0, 90, 0)));
    for (int puff = 0; puff < 3; ++puff) {
        GameObject& flame = p.w.object("Flame" + std::to_string(puff), Vec3(0, 1, 6 + 0.1f * puff));
        flame.transform().set_euler_angles(Vec3(0, 180, 0)); // travelling towards -z
        Projectile& shot = flame.add_component<Projectile>();
        shot.Speed = 30.0f;
        shot.Damage = 5;
        shot.Radius = 0.8f;
        shot.launch(nullptr);
    }
    p.w.seconds(0.5);
    EXPECT_FALSE(p.ped->active_self()) << "the flames reached the pedestrian";
    EXPECT_EQ(doubles(p.w), 1);
    ASSERT_NE(p.controller->ragdoll(), nullptr);
    const StairDismount* knockdown = p.controller->ragdoll()->get_component<StairDismount>();
    ASSERT_NE(knockdown, nullptr);
    const Vec3 push = knockdown->impact_velocity();
    EXPECT_NEAR(glm::length(push), 25.0f, 1e-3f);
    EXPECT_GT(glm::dot(push / 25.0f, Vec3(0, 0, -1)), 0.999f) << "along the flames, not its old facing";
}

// A shot and a blast reaching a pedestrian in the same moment (a rocket and its shockwave), or
// two blasts: the first knockdown wins and there is one double.
TEST(PedestrianController, ASecondKnockdownBeforeTheDoubleFallsIsIgnored) {
    struct Case {
        const char* what;
        bool shot_first;
    };
    for (Case c : {Case{"a shot, then a blast", true}, Case{"two blasts", false}}) {
        SCOPED_TRACE(c.what);
        PedWorld p;
        p.controller->PedsRagdoll = red_double();
        GameObject& blast = p.w.object("Blast", Vec3(0, 0, -5)); // facing +z
        if (c.shot_first) {
            p.controller->take_hit(5, Vec3(1, 0, 0));
        } else {
            GameObject& other = p.w.object("Other blast", Vec3(-5, 0, 0));
            other.transform().set_euler_angles(Vec3(0, 90, 0)); // facing +x
            p.controller->startragdoll(other.transform(), 1.0f);
        }
        p.controller->startragdoll(blast.transform(), 1.0f);
        p.w.frames(2);
        EXPECT_FALSE(p.ped->active_self());
        EXPECT_EQ(doubles(p.w), 1);
        const Vec3 push = p.controller->ragdoll()->get_component<StairDismount>()->impact_velocity();
        EXPECT_GT(glm::dot(push / 25.0f, Vec3(1, 0, 0)), 0.999f) << "pushed by the first";
    }
}

namespace {
/// The fastest part of a ragdoll double, m/s.
float fastest_part(const GameObject& ragdoll) {
    float top = 0.0f;
    for (const Rigidbody* b : ragdoll.get_components_in_children<Rigidbody>(true))
        top = std::max(top, glm::length(b->velocity()));
    return top;
}
} // namespace

// A knocked-down pedestrian the spawner switches on again is a fresh passer-by: no double, no
// walk of its last life. Its double, back in the pool once it has lain its 4 s, is the one the
// next knockdown takes, and it stands and falls as a new clone does: where the pedestrian
// stands, its parts at their rest pose, flung no harder than the first time.
TEST(PedestrianController, AKnockedDownPedestrianAndItsDoubleComeBackAsFreshOnes) {
    PedWorld p;
    p.controller->PedsRagdoll = red_double();
    ASSERT_TRUE(p.controller->PedsRagdoll);
    const GameObject& proto = *p.controller->PedsRagdoll.root.get();
    GameObject& blast = p.w.object("Blast", Vec3(0, 0, -5)); // facing +z

    p.controller->OnAIUpdate(0.0f, 0.0f, 1.0f, false);
    p.controller->startragdoll(blast.transform(), 1.0f);
    const Ref<GameObject> first(p.controller->ragdoll());
    ASSERT_TRUE(first.try_get());
    p.w.frames(2);
    const float fresh_fling = fastest_part(*first);
    ASSERT_GT(fresh_fling, 1.0f) << "the first double was flung";
    p.w.seconds(StairDismount::k_lie_time + 0.2);
    ASSERT_TRUE(first.try_get()) << "the double is kept for the next knockdown";
    EXPECT_FALSE(first->active_self()) << "and gone from the street";

    // Placed again far away, turned.
    p.ped->transform().set_position_and_rotation(Vec3(40, 0, 25), math::euler(Vec3(0, -120, 0)));
    p.body->set_position(Vec3(40, 0, 25));
    p.ped->set_active(true);
    EXPECT_EQ(p.controller->ragdoll(), nullptr) << "no double of its last fall";
    EXPECT_EQ(p.controller->walking_speed(), 0.0f) << "standing until its driver says otherwise";
    p.w.frames(2);

    blast.transform().set_position(Vec3(40, 0, 20));
    p.controller->startragdoll(blast.transform(), 1.0f);
    GameObject* again = p.controller->ragdoll();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, first.try_get()) << "the pooled double, not a new clone";
    EXPECT_TRUE(again->active_self());
    EXPECT_LT(glm::distance(again->transform().position(), p.ped->transform().position()), 1e-4f);
    // Its parts stand as the template's do (not as they lay when it got up).
    const auto parts = again->get_components_in_children<Rigidbody>(true);
    const auto rest = proto.get_components_in_children<Rigidbody>(true);
    ASSERT_EQ(parts.size(), rest.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_LT(
            glm::distance(parts[i]->transform().local_position(), rest[i]->transform().local_position()),
            1e-3f)
            << parts[i]->game_object().name();
        EXPECT_TRUE(parts[i]->is_kinematic())
            << parts[i]->game_object().name() << ": animated until it falls";
    }
    const RagdollGetUp* getup = again->get_component<RagdollGetUp>();
    ASSERT_NE(getup, nullptr);
    EXPECT_FALSE(getup->ragdolled());
    EXPECT_FALSE(getup->blending()) << "no get-up blend of its last life";

    p.w.frames(2);
    EXPECT_FALSE(p.ped->active_self());
    EXPECT_TRUE(getup->ragdolled());
    EXPECT_LT(fastest_part(*again), fresh_fling * 1.5f + 2.0f) << "no speed from a jump of its parts";
    EXPECT_GT(glm::dot(again->get_component<StairDismount>()->impact_velocity() / 25.0f, Vec3(0, 0, 1)),
              0.999f);
}
