// The action controls panel on the shipped hero, wired to stand-in controls: through a real pick
// and throw, for an armed hero, and with the car probe finding or missing a car.
#include "HeroWorld.h"

#include "hero/UIControlsHandler.h"

#include <vector>

namespace {
struct PanelWorld : HeroWorld {
    PanelWorld() {
        panel = hero().get_component<UIControlsHandler>();
        for (GameObject** slot : {&move, &aim, &jump, &sprint, &pick, &pick_jump, &throw_btn}) {
            *slot = &scene().create_object("control");
        }
        panel->MoveJoystick = Ref<GameObject>(move);
        panel->AimJoystick = Ref<GameObject>(aim);
        panel->JumpBtn = Ref<GameObject>(jump);
        panel->sprintBtn = Ref<GameObject>(sprint);
        panel->CarPickBtn = Ref<GameObject>(pick);
        panel->CarpickjumpBtn = Ref<GameObject>(pick_jump);
        panel->CarThrowBtn = Ref<GameObject>(throw_btn);
        throw_btn->set_active(false);
        panel->set_enabled(true);
        settle();
    }
    /// A parked car (a plain collider on the cars' layer) at `z` metres in front of the hero.
    GameObject& car_ahead(float z) {
        GameObject& car = scene().create_object("Parked car");
        car.set_layer(11);
        car.transform().set_position(Vec3(0.0f, 0.75f, z));
        car.add_component<BoxCollider>().set_size(Vec3(2.0f, 1.5f, 2.0f));
        return car;
    }
    bool all_six_hidden() const {
        for (GameObject* g : {move, aim, jump, pick, throw_btn, sprint})
            if (g->active_self()) return false;
        return true;
    }
    UIControlsHandler* panel = nullptr;
    GameObject *move, *aim, *jump, *sprint, *pick, *pick_jump, *throw_btn;
};
} // namespace

TEST(UIControlsHandler, ThePanelThroughAPickAndAThrow) {
    PanelWorld w;
    GameObject& car = w.car_ahead(2.0f);
    w.frame();
    EXPECT_TRUE(w.pick->active_self());
    EXPECT_TRUE(w.pick_jump->active_self());
    EXPECT_TRUE(w.sprint->active_self());
    EXPECT_FALSE(w.throw_btn->active_self());

    w.character().PickTheCar();
    // The panel reads the state before the animation of its frame: from the second frame of
    // "CarPickUp" until the pick is 90 % through, everything stays hidden.
    int pick_up_frames = 0;
    bool hidden_throughout = true;
    for (int i = 0; i < 300; ++i) {
        w.frame();
        if (w.throw_btn->active_self()) break;
        if (!w.animator().get_current_state_info(0).is_name("CarPickUp")) continue;
        if (++pick_up_frames > 1) hidden_throughout = hidden_throughout && w.all_six_hidden();
    }
    const bool saw_pick_up = pick_up_frames > 10;
    EXPECT_TRUE(saw_pick_up);
    EXPECT_TRUE(hidden_throughout) << "a car under the probe does not bring controls back mid-pick";
    ASSERT_TRUE(w.throw_btn->active_self()) << "shown once the pick is 90 % through";
    EXPECT_FALSE(w.panel->EnableCarCheck);
    w.seconds(1.0f);
    EXPECT_FALSE(w.pick->active_self()) << "no pick buttons while a car is held, car or no car";
    EXPECT_TRUE(w.throw_btn->active_self());
    EXPECT_TRUE(w.move->active_self());

    w.character().ThrowTheCar();
    for (int i = 0; i < 300 && !w.panel->EnableCarCheck; ++i) w.frame();
    ASSERT_TRUE(w.panel->EnableCarCheck) << "the probe resumes once the throw is 90 % through";
    EXPECT_FALSE(w.throw_btn->active_self());
    for (int i = 0; i < 300 && w.animator().get_current_state_info(0).is_name("CarThrow"); ++i) w.frame();
    w.frame();
    EXPECT_TRUE(w.pick->active_self()) << "offered again: the car is still under the probe";
    car.transform().set_position(Vec3(0.0f, 0.75f, 30.0f));
    w.frames(2);
    EXPECT_FALSE(w.pick->active_self());
    EXPECT_FALSE(w.pick_jump->active_self());
}

TEST(UIControlsHandler, AnArmedHeroIsNotOfferedThePickButtonsNorSprint) {
    struct Case {
        bool shown_before; // pick buttons already up when the hero arms
    };
    for (Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.shown_before ? "buttons already shown" : "buttons hidden");
        PanelWorld w;
        GameObject& car = w.car_ahead(c.shown_before ? 2.0f : 30.0f);
        w.frame();
        ASSERT_EQ(w.pick->active_self(), c.shown_before);
        w.input().Arm(1);
        car.transform().set_position(Vec3(0.0f, 0.75f, 2.0f));
        w.frames(3);
        EXPECT_FALSE(w.sprint->active_self());
        EXPECT_EQ(w.pick->active_self(), c.shown_before) << "a hit changes nothing while armed";
        EXPECT_EQ(w.pick_jump->active_self(), c.shown_before);
        car.transform().set_position(Vec3(0.0f, 0.75f, 30.0f));
        w.frames(2);
        EXPECT_FALSE(w.pick->active_self()) << "a miss hides them, armed or not";
        w.input().Arm(0);
        w.frames(2);
        EXPECT_TRUE(w.sprint->active_self());
    }
}

TEST(UIControlsHandler, TheProbeLooksDownFromItsOffsetOnTheCarLayerOnly) {
    struct Case {
        Vec3 car;
        int layer;
        bool offered;
    };
    // The probe point is 2 m ahead of the hero and 7 m down from 3 m up.
    for (Case c : {Case{Vec3(0.0f, 0.75f, 2.0f), 11, true}, Case{Vec3(0.0f, 0.75f, -2.0f), 11, false},
                   Case{Vec3(0.0f, 0.75f, 2.0f), 0, false}, Case{Vec3(3.0f, 0.75f, 2.0f), 11, false}}) {
        SCOPED_TRACE(::testing::Message() << c.car.x << "," << c.car.z << " layer " << c.layer);
        PanelWorld w;
        GameObject& car = w.car_ahead(0.0f);
        car.transform().set_position(c.car);
        car.set_layer(c.layer);
        w.frames(2);
        EXPECT_EQ(w.pick->active_self(), c.offered);
        EXPECT_EQ(w.pick_jump->active_self(), c.offered);
    }
}
