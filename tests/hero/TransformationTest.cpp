// The change of form: the disarm wait, where the new form and the robot appear, the camera, the
// control sets, the spawners' new target, and the switch completing once when the transforming
// model's animation has played through.
#include "HeroWorld.h"

#include "enemies/PoliceAISpawner.h"
#include "enemies/TransformableAISpawner.h"
#include "hero/Transformation.h"
#include "platform/anim/AnimatorController.h"
#include "platform/kits/FreeLookCam.h"

#include <string>
#include <vector>

namespace {
// Away from the origin on purpose: an object left at its default position cannot pass for one that
// was given the robot's.
const Vec3 k_robot_at{5.0f, 0.0f, 3.0f};

// Builds the smallest level a Transformation needs: camera rig, robot, transforming model, one
// form, their control sets and two spawners, all wired by hand. The tests then drive `forms`
// directly and read the results from the objects themselves.
class FormsWorld {
  public:
    FormsWorld() {
        scene_ = &SceneManager::start_scene(std::make_unique<Scene>("forms test"));
        scene_->begin();
        rig = &add("Rig");
        // Automatic targeting is off so that the target read by camera_target() is the one the
        // change of form sets.
        rig->add_component<FreeLookCam>().auto_target_player = false;
        pivot = &add("CameraPivot");
        robot = &add("Robot");
        robot->transform().set_position(k_robot_at);
        robot->transform().set_euler_angles(Vec3(0.0f, 30.0f, 0.0f));
        // Yaw and scale differ from the defaults as well, so a test can tell a copied pose from an
        // untouched one.
        robot->transform().set_local_scale(Vec3(1.5f));
        // The input only answers for its armed state here: no motor runs.
        robot->add_component<MyThirdPersonUserControl>().set_enabled(false);
        robot_head = &add("RobotHead", robot);
        robot_head->transform().set_local_position(Vec3(0.0f, 4.0f, 0.0f));
        robot_controls = &add("RobotControls");
        model = &add("Transformer");
        std::string error;
        auto controller = AssetLibrary::load<AnimatorController>("anim/transform.json", error);
        // EXPECT and not ASSERT: gtest's ASSERT macros return from the function, which a
        // constructor does not allow. A failed load is recorded and the set-up carries on.
        EXPECT_TRUE(controller) << error;
        model->add_component<Animator>().set_controller(controller);
        model_head = &add("TransformerHead", model);
        // Under a model scaled by 1.5 this head sits 4.5 m up in the world, which is the camera
        // pivot height expected after TransformRobot.
        model_head->transform().set_local_position(Vec3(0.0f, 3.0f, 0.0f));
        // The model must start switched off, because until_changed() takes an inactive model to
        // mean that the change is over.
        model->set_active(false);
        form = &add("Dragon");
        form_pivot = &add("DragonPivot", form);
        form->set_active(false);
        form_controls = &add("DragonControls");
        form_controls->set_active(false);
        // The real spawners, with nothing to spawn: only their target is watched.
        robot_spawner = &add("RobotSpawner");
        robot_spawner->add_component<TransformableAISpawner>().Target = Ref<GameObject>(robot);
        police_spawner = &add("PoliceSpawner");
        police_spawner->add_component<PoliceAISpawner>().Target = Ref<GameObject>(robot);

        forms = &add("Forms").add_component<Transformation>();
        forms->CameraPivot = Ref<GameObject>(pivot);
        forms->RoboCam = Ref<FreeLookCam>(rig->get_component<FreeLookCam>());
        forms->Robot = Ref<GameObject>(robot);
        forms->GenericObj = Ref<GameObject>(model);
        forms->GenericAnim = Ref<Animator>(model->get_component<Animator>());
        forms->GenericHead = Ref<GameObject>(model_head);
        forms->RobotHead = Ref<GameObject>(robot_head);
        forms->Controls = Ref<GameObject>(robot_controls);
        forms->AISpawnerRobot =
            Ref<TransformableAISpawner>(robot_spawner->get_component<TransformableAISpawner>());
        forms->AiSpawnerPolice = Ref<PoliceAISpawner>(police_spawner->get_component<PoliceAISpawner>());
        // The only entry in the list, so 0 is the one valid index for TransformRobot; the tests
        // use 3 and -1 as forms the level lacks.
        Transformed dragon;
        dragon.Controls = Ref<GameObject>(form_controls);
        dragon.TransformedObj = Ref<GameObject>(form);
        dragon.Pivot = Ref<GameObject>(form_pivot);
        forms->TransformedList.push_back(dragon);
        // The first frame runs only after every reference is set, so no component updates against
        // half-wired fields.
        world_.frame();
    }

    void frame() { world_.frame(); }
    void seconds(float s) { world_.run_for_seconds(s); }
    /// Frames until the transforming model has been switched off (the change completed).
    int until_changed() {
        // Call it only once the model is showing. Before a change, or during the disarm wait, the
        // condition already holds and the wait ends without anything having changed. Callers treat
        // a result of 3000 or more as a change that never finished.
        return world_.frames_until([&] { return !model->active_self(); });
    }
    float model_time() const {
        // 1.0 is one full pass through the clip. It is also read after the model has been switched
        // off, to see where the animation stopped.
        return model->get_component<Animator>()->get_current_state_info(0).normalized_time;
    }
    GameObject* camera_target() const { return rig->get_component<FreeLookCam>()->target.try_get(); }
    int armed() const { return robot->get_component<MyThirdPersonUserControl>()->armed; }
    void arm(int i) { robot->get_component<MyThirdPersonUserControl>()->Arm(i); }
    /// Whom the robot spawner and the police spawner chase, in that order.
    std::vector<std::string> targets() const {
        const auto name = [](const Ref<GameObject>& t) { return t ? t->name() : std::string("<none>"); };
        return {name(robot_spawner->get_component<TransformableAISpawner>()->Target),
                name(police_spawner->get_component<PoliceAISpawner>()->Target)};
    }

    // Borrowed pointers to objects created through the scene; nothing here deletes them. They have
    // no initialisers, so the constructor has to assign each one.
    GameObject *rig, *pivot, *robot, *robot_head, *robot_controls, *model, *model_head, *form, *form_pivot,
        *form_controls, *robot_spawner, *police_spawner;
    Transformation* forms;

  private:
    // Without a parent the object is created at the root of the scene.
    GameObject& add(const char* name, GameObject* parent = nullptr) {
        return scene_->create_object(name, parent ? &parent->transform() : nullptr);
    }
    // Members are constructed before the constructor body runs, so the test world exists by the
    // time the body starts a scene.
    TestWorld world_;
    Scene* scene_ = nullptr;
};

// The tolerance is absolute and applies to each component separately.
void expect_near(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(Transformation, UnarmedChangesAtOnceArmedIsDisarmedAtOnceAndChangesHalfASecondLater) {
    struct Case {
        int armed;
        float robot_gone_after; // seconds after the call
    };
    // Each case gets a fresh world, since a change leaves the robot hidden and the weapon put
    // away.
    for (Case c : {Case{0, 0.0f}, Case{1, 0.5f}, Case{2, 0.5f}}) {
        SCOPED_TRACE(c.armed);
        FormsWorld w;
        w.arm(c.armed);
        w.forms->TransformRobot(0);
        EXPECT_EQ(w.armed(), 0) << "the weapon goes away at once";
        // No frame has run since the call, so the unarmed change has to be complete when
        // TransformRobot returns.
        if (c.robot_gone_after == 0.0f) {
            EXPECT_FALSE(w.robot->active_self());
            EXPECT_TRUE(w.model->active_self());
            EXPECT_FALSE(w.robot_controls->active_self());
            EXPECT_EQ(w.camera_target(), w.model_head);
            continue;
        }
        // The two waits straddle the half second: at 0.45 s the robot must still be there, at 0.55
        // s it must be gone.
        w.seconds(0.45f);
        EXPECT_TRUE(w.robot->active_self()) << "still putting the weapon away";
        EXPECT_FALSE(w.model->active_self());
        w.seconds(0.1f);
        EXPECT_FALSE(w.robot->active_self());
        EXPECT_TRUE(w.model->active_self());
    }
}

TEST(Transformation, TheModelTakesTheRobotsPoseAndTheFormAppearsOneMetreAboveWhereTheModelEnded) {
    FormsWorld w;
    w.forms->TransformRobot(0);
    expect_near(w.model->transform().position(), k_robot_at);
    EXPECT_NEAR(w.model->transform().euler_angles().y, 30.0f, 1e-2f);
    expect_near(w.model->transform().local_scale(), Vec3(1.5f));
    // The pivot goes to the model's head: 3 m local height times the copied scale of 1.5 is 4.5 m.
    // The offset is vertical, so the yaw of 30 degrees does not shift it.
    expect_near(w.pivot->transform().position(), k_robot_at + Vec3(0.0f, 4.5f, 0.0f));
    // The model is carried elsewhere during the change (a push, a slope): the form follows it.
    w.seconds(0.3f);
    w.model->transform().set_position(Vec3(-7.0f, 2.0f, 11.0f));
    w.model->transform().set_euler_angles(Vec3(0.0f, 75.0f, 0.0f));
    ASSERT_LT(w.until_changed(), 3000);

    EXPECT_TRUE(w.form->active_self());
    EXPECT_TRUE(w.form_controls->active_self());
    EXPECT_FALSE(w.robot->active_self());
    // One metre is added to the model's final height, 2 + 1 = 3, while x and z are taken over
    // unchanged.
    expect_near(w.form->transform().position(), Vec3(-7.0f, 3.0f, 11.0f));
    EXPECT_NEAR(w.form->transform().euler_angles().y, 75.0f, 1e-2f);
    EXPECT_EQ(w.camera_target(), w.form_pivot);
    EXPECT_EQ(w.targets(), (std::vector<std::string>{"Dragon", "Dragon"}));
}

TEST(Transformation, GoingBackPutsTheRobotWhereTheModelEndedWithTheModelsScale) {
    FormsWorld w;
    w.forms->TransformRobot(0);
    ASSERT_LT(w.until_changed(), 3000);
    // The form has moved far from where it appeared, so the way back must start from its current
    // pose and not from a remembered one.
    w.form->transform().set_position(Vec3(20.0f, 8.0f, -4.0f));
    w.form->transform().set_euler_angles(Vec3(0.0f, 200.0f, 0.0f));
    EXPECT_EQ(w.targets(), (std::vector<std::string>{"Dragon", "Dragon"}));

    w.forms->TransFormBack();
    EXPECT_TRUE(w.forms->transforming_back());
    EXPECT_FALSE(w.form->active_self());
    EXPECT_FALSE(w.form_controls->active_self());
    EXPECT_TRUE(w.model->active_self());
    // Going back adds no height offset: the model stands exactly where the form stood.
    expect_near(w.model->transform().position(), Vec3(20.0f, 8.0f, -4.0f));
    EXPECT_EQ(w.camera_target(), w.model_head);
    w.seconds(0.2f);
    // An uneven scale set in mid-change can only reach the robot from the model; the robot's own
    // scale was 1.5 throughout.
    w.model->transform().set_local_scale(Vec3(0.8f, 1.2f, 0.8f));
    ASSERT_LT(w.until_changed(), 3000);

    EXPECT_TRUE(w.robot->active_self());
    EXPECT_TRUE(w.robot_controls->active_self());
    EXPECT_FALSE(w.form->active_self());
    expect_near(w.robot->transform().position(), Vec3(20.0f, 8.0f, -4.0f));
    // Compared as an angle difference because the same heading can be reported as 200 or as -160
    // degrees.
    EXPECT_NEAR(math::delta_angle(w.robot->transform().euler_angles().y, 200.0f), 0.0f, 1e-2f);
    expect_near(w.robot->transform().local_scale(), Vec3(0.8f, 1.2f, 0.8f));
    EXPECT_EQ(w.camera_target(), w.robot_head);
    // With the new scale the head is 4 * 1.2 = 4.8 m above the robot, so the pivot ends at a
    // height of 12.8.
    expect_near(w.pivot->transform().position(), w.robot_head->transform().position());
    EXPECT_EQ(w.targets(), (std::vector<std::string>{"Robot", "Robot"}));
}

TEST(Transformation, NothingChangesBeforeTheModelHasPlayedThroughAndTheSwitchHappensOnce) {
    FormsWorld w;
    w.forms->TransformRobot(0);
    int frames = 0;
    // The frame limit keeps a change that never completes from hanging the test; the assertion
    // after the loop then reports it.
    while (w.model->active_self() && frames < 3000) {
        const float before = w.model_time();
        EXPECT_FALSE(w.form->active_self()) << "at normalised time " << before;
        EXPECT_EQ(w.targets(), (std::vector<std::string>{"Robot", "Robot"}));
        w.frame();
        ++frames;
        if (w.model->active_self()) {
            // A frame rarely lands exactly on the end of the clip, so a model still showing may be
            // slightly past 1.0, but by no more than 0.02.
            EXPECT_LT(w.model_time(), 1.0f + 0.02f);
        }
    }
    ASSERT_FALSE(w.model->active_self());
    EXPECT_GE(w.model_time(), 1.0f) << "the model stopped at the end of its clip";
    EXPECT_TRUE(w.form->active_self());
    // Long after, the form is still the one shown and the spawners still chase it.
    w.seconds(5.0f);
    EXPECT_TRUE(w.form->active_self());
    EXPECT_FALSE(w.robot->active_self());
    EXPECT_EQ(w.targets(), (std::vector<std::string>{"Dragon", "Dragon"}));
}

TEST(Transformation, AFormTheLevelDoesNotHaveLeavesTheRobotAsItIs) {
    FormsWorld w;
    // Arming first makes a partial start visible: a valid change would put the weapon away at
    // once, so armed() staying 1 shows that the bad index was rejected before that step.
    w.arm(1);
    w.forms->TransformRobot(3);
    w.forms->TransformRobot(-1);
    // Longer than the half-second disarm wait, so a change that had merely been delayed would have
    // shown by now.
    w.seconds(1.0f);
    EXPECT_TRUE(w.robot->active_self());
    EXPECT_EQ(w.armed(), 1);
    EXPECT_FALSE(w.model->active_self());
}

TEST(Transformation, ALevelWithoutSpawnersStillChangesForm) {
    FormsWorld w;
    // Only the references held by `forms` are cleared. The spawners stay in the scene, which is
    // why targets() can still be read below.
    w.forms->AISpawnerRobot.reset();
    w.forms->AiSpawnerPolice.reset();
    w.forms->TransformRobot(0);
    ASSERT_LT(w.until_changed(), 3000);
    EXPECT_TRUE(w.form->active_self());
    w.forms->TransFormBack();
    ASSERT_LT(w.until_changed(), 3000);
    EXPECT_TRUE(w.robot->active_self());
    // Neither change could reach the spawners, so they still hold the target given in the set-up.
    EXPECT_EQ(w.targets(), (std::vector<std::string>{"Robot", "Robot"}));
}

TEST(Transformation, ASecondChangeAfterGoingBackPlaysTheModelThroughAgain) {
    FormsWorld w;
    w.forms->TransformRobot(0);
    ASSERT_LT(w.until_changed(), 3000);
    w.forms->TransFormBack();
    ASSERT_LT(w.until_changed(), 3000);
    ASSERT_TRUE(w.robot->active_self());

    w.forms->TransformRobot(0);
    w.frame();
    EXPECT_TRUE(w.model->active_self()) << "the model plays again from its start";
    EXPECT_FALSE(w.form->active_self());
    // The earlier runs left the animation at its end. If that time were kept, the change would
    // count as played through almost at once, so it must have restarted near zero.
    EXPECT_LT(w.model_time(), 0.5f);
    ASSERT_LT(w.until_changed(), 3000);
    EXPECT_TRUE(w.form->active_self());
    EXPECT_TRUE(w.form_controls->active_self());
    EXPECT_FALSE(w.robot->active_self());
    EXPECT_EQ(w.camera_target(), w.form_pivot);
    EXPECT_EQ(w.targets(), (std::vector<std::string>{"Dragon", "Dragon"}));
}
