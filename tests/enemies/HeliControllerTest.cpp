// The helicopter's follow-and-hover rule and the swat by the hero's hands.
#include "tests/support/CombatWorld.h"

#include "enemies/HeliController.h"
#include "hero/Weapon_Controller.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {
// The pointers are plain and own nothing: the scene does. A test that runs until the helicopter is
// removed must watch it through a Ref, because heli itself would dangle.
struct HeliWorld {
    CombatWorld w;
    GameObject* hero = nullptr;
    GameObject* heli = nullptr;
    HeliController* controller = nullptr;
    NavMeshAgent* agent = nullptr;
    BoxCollider* trigger = nullptr;
    Rigidbody* own_body = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* body_box = nullptr;
    Weapon_Controller* gun = nullptr;
    Animator* animator = nullptr;
    MinimapMarker* marker = nullptr;

    explicit HeliWorld(Vec3 hero_at = Vec3(0, 0, 100)) {
        hero = &w.object("Hero", hero_at);
        heli = &w.object("Heli", Vec3(0, 6, 0));
        own_body = &heli->add_component<Rigidbody>();
        own_body->set_mass(2000.0f);
        own_body->set_use_gravity(false);
        trigger = &heli->add_component<BoxCollider>();
        trigger->set_size(Vec3(4.0f, 3.0f, 6.0f));
        trigger->set_is_trigger(true);
        animator = &heli->add_component<Animator>();
        marker = &heli->add_component<MinimapMarker>();
        heli->add_component<AudioSource>();
        agent = &heli->add_component<NavMeshAgent>();
        controller = &heli->add_component<HeliController>();
        // The body starts weightless, kinematic and with its box off, so the gravity and collider
        // checks after a swat can only pass if the controller switched them.
        GameObject& body_object = w.object("Body", Vec3(0, 6, 0), heli);
        body = &body_object.add_component<Rigidbody>();
        body->set_use_gravity(false);
        body->set_is_kinematic(true);
        body_box = &body_object.add_component<BoxCollider>();
        body_box->set_enabled(false);
        // The controller is handed no reference to the gun below, so it has to reach it by itself
        // to stop the shooting.
        GameObject& mount = w.object("Gun", Vec3(0, 5, 1), heli);
        gun = &mount.add_component<Weapon_Controller>();
        // The template goes into the library's store under the plain name "Impact", which keeps it
        // out of the count of clones.
        GameObject& impact = TemplateLibrary::store().create_object("Impact");
        controller->Target = *hero;
        controller->NavAgent = *agent;
        controller->body = *body;
        controller->GroundImact = TemplateRef{"Impact", Ref<GameObject>(impact)};
        controller->PunchImpactPosition = w.object("PunchAt", Vec3(1, 2, 3), heli);
        controller->audio = *heli->get_component<AudioSource>();
        controller->hitsound = CombatWorld::clip("swat");
        // Runs only once every field is wired, so the controller's first frame already sees its
        // target, agent and body.
        w.frames(1);
    }
    /// A solid hand (its own kinematic body) placed inside the trigger volume.
    GameObject& blow(const std::string& tag, Vec3 at = Vec3(0, 6, 0)) {
        // The fist is kinematic so that it hangs where it is placed instead of falling out of the
        // trigger.
        GameObject& fist = w.object("Fist", at);
        fist.set_tag(tag);
        fist.add_component<Rigidbody>().set_is_kinematic(true);
        fist.add_component<BoxCollider>().set_size(Vec3(1.0f));
        return fist;
    }
    int impacts() const {
        int n = 0;
        // Shown: the effect pool's copy is out (switched on), not waiting or removed.
        for (const auto& g : w.scene().objects())
            n += g->name() == "Impact(Clone)" && g->active_self() && !g->is_destroying() ? 1 : 0;
        return n;
    }
};
} // namespace

TEST(HeliController, MovesFromNineteenMetresAndHoversFacingTheHeroNearer) {
    struct Case {
        Vec3 hero;
        bool moves;
    };
    // The helicopter is at (0, 6, 0), so the first hero is exactly 19 m away and the second just
    // under. The third is about 14.1 m off on the ground plane and 15.4 m with the height, nearer
    // than 19 either way.
    const Case cases[] = {
        {Vec3(0, 6, 19.0f), true},
        {Vec3(18.9f, 6, 0), false},
        {Vec3(10.0f, 0, 10.0f), false}, // below: turns about the vertical axis only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero.x);
        HeliWorld h(c.hero);
        h.w.frames(2);
        EXPECT_EQ(h.agent->enabled(), c.moves);
        if (!c.moves) {
            const Vec3 f = h.heli->transform().forward();
            EXPECT_NEAR(f.y, 0.0f, 1e-5);
            // The hero's direction is flattened to y = 0 before comparing, so (10, 0, 10) expects
            // a heading of (0.707, 0, 0.707). A dot product above 0.9999 allows roughly 0.8
            // degrees of error.
            EXPECT_GT(glm::dot(f, glm::normalize(Vec3(c.hero.x, 0.0f, c.hero.z))), 0.9999f);
        }
    }
}

TEST(HeliController, OneBlowOfTheHandsSwatsItOnceAndItGoesOnSchedule) {
    HeliWorld h;
    // Empties the list of played clips, so the later comparison sees only what the swat adds.
    h.w.take_played();
    const Ref<GameObject> heli(*h.heli);
    h.blow("HandCollider");
    h.w.frames_until([&] { return h.controller->swatted(); }, 10);
    ASSERT_TRUE(h.controller->swatted());
    // Every delay below is measured from this moment, not from the previous event.
    const double at = Time::time();
    EXPECT_FALSE(h.trigger->enabled()) << "no second blow can register";
    EXPECT_FALSE(h.gun->enabled()) << "it stops shooting at once";
    EXPECT_TRUE(h.body->use_gravity());
    EXPECT_TRUE(h.body_box->enabled());
    EXPECT_FALSE(h.animator->enabled());
    EXPECT_EQ(GamePlay::EnemyCount, 1);
    EXPECT_EQ(h.impacts(), 1);
    for (const auto& g : h.w.scene().objects()) {
        if (g->name() == "Impact(Clone)") {
            // The marker stands at world (1, 2, 3), so the effect is expected 0.7 m above it.
            EXPECT_EQ(g->transform().position(), Vec3(1, 2.7f, 3));
        }
    }
    h.w.frames(1);
    EXPECT_EQ(h.w.take_played(), std::vector<std::string>{"swat"});

    // A second blow and a thrown car change nothing.
    h.blow("HandCollider", Vec3(0, 6, 1));
    h.blow("TrafficCar", Vec3(0, 6, -1));
    h.w.frames(3);
    EXPECT_EQ(GamePlay::EnemyCount, 1);
    EXPECT_EQ(h.impacts(), 1);

    h.w.frames_until([&] { return !h.heli->active_self(); });
    // A change shows only at the end of a frame, hence one frame of tolerance.
    EXPECT_NEAR(Time::time() - at, 0.2, CombatWorld::k_frame + 1e-4);
    EXPECT_FALSE(h.marker->visible);
    h.w.frames_until([&] { return h.impacts() == 0; });
    EXPECT_NEAR(Time::time() - at, 2.0, CombatWorld::k_frame + 1e-4) << "the impact lives 2 s";
    // The Ref turns empty once the object is destroyed, which is what ends this wait.
    h.w.frames_until([&] { return !heli; });
    EXPECT_NEAR(Time::time() - at, 6.0, CombatWorld::k_frame + 1e-4) << "the helicopter 6 s";
}

TEST(HeliController, AnythingButTheHandsEnteringTheTriggerIsIgnored) {
    HeliWorld h;
    h.blow("TrafficCar");
    h.blow("Player", Vec3(0, 6, 1));
    h.w.frames(5);
    EXPECT_FALSE(h.controller->swatted());
    EXPECT_TRUE(h.trigger->enabled());
    EXPECT_EQ(GamePlay::EnemyCount, 0);
}
