// The change of form, played by the transforming model between the robot and the other forms.
#include "hero/Transformation.h"

#include "hero/MyThirdPersonUserControl.h"
#include "platform/app/Log.h"
#include "platform/core/GameObject.h"

#include <string>

namespace {
constexpr float k_disarm_wait = 0.5f;     // seconds for an armed robot to put its weapon away
const Vec3 k_form_lift{0.0f, 1.0f, 0.0f}; // the new form appears this far above the model
} // namespace

void Transformation::TransformRobot(int id) {
    if (id < 0 || static_cast<std::size_t>(id) >= TransformedList.size()) {
        // A button wired to a form the level does not have: nothing changes, the robot stays.
        Log::warning("Transformation.TransformRobot: no form " + std::to_string(id) + " (the level has " +
                     std::to_string(TransformedList.size()) + ")");
        return;
    }
    auto* input = Robot->get_component<MyThirdPersonUserControl>();
    const int armed = input ? input->armed : 0;
    if (input) input->Arm(0);
    currentId = id;
    if (armed < 1) {
        StartTransforming();
    } else {
        start_routine(StartAfterDisarm());
    }
}

Routine Transformation::StartAfterDisarm() {
    co_await wait_seconds(k_disarm_wait);
    StartTransforming();
}

void Transformation::StartTransforming() {
    TransformingBack = false;
    if (Controls) Controls->set_active(false);
    GameObject& robot = *Robot;
    robot.set_active(false);
    GameObject& model = *GenericObj;
    model.set_active(true);
    model.transform().set_position_and_rotation(robot.transform().position(), robot.transform().rotation());
    model.transform().set_local_scale(robot.transform().local_scale());
    GenericAnim->set_integer("transform", 0);
    CameraPivot->transform().set_position(GenericHead->transform().position());
    Follow(*GenericHead);
}

void Transformation::TransFormBack() {
    Transformed& form = TransformedList.at(static_cast<std::size_t>(currentId));
    GameObject& model = *GenericObj;
    GameObject& shape = *form.TransformedObj;
    model.transform().set_position_and_rotation(shape.transform().position(), shape.transform().rotation());
    Follow(*GenericHead);
    TransformingBack = true;
    model.set_active(true);
    GenericAnim->set_integer("transform", 1);
    form.Controls->set_active(false);
    shape.set_active(false);
}

void Transformation::update() {
    GameObject& model = *GenericObj;
    if (!model.active_in_hierarchy()) return;
    if (GenericAnim->get_current_state_info(0).normalized_time < 1.0f) return;
    // Switching the model off here is what makes the change complete exactly once.
    model.set_active(false);
    if (TransformingBack) {
        ArriveOnFoot();
    } else {
        ArriveInForm();
    }
}

void Transformation::ArriveInForm() {
    Transformed& form = TransformedList.at(static_cast<std::size_t>(currentId));
    const Transform& model = GenericObj->transform();
    form.Controls->set_active(true);
    GameObject& shape = *form.TransformedObj;
    shape.set_active(true);
    shape.transform().set_position_and_rotation(model.position() + k_form_lift, model.rotation());
    Follow(*form.Pivot);
    Retarget(shape);
}

void Transformation::ArriveOnFoot() {
    const Transform& model = GenericObj->transform();
    GameObject& robot = *Robot;
    robot.set_active(true);
    robot.transform().set_position_and_rotation(model.position(), model.rotation());
    robot.transform().set_local_scale(model.local_scale());
    Follow(*RobotHead);
    if (Controls) Controls->set_active(true);
    CameraPivot->transform().set_position(RobotHead->transform().position());
    Retarget(robot);
}

void Transformation::Follow(GameObject& target) {
    RoboCam->set_target(target.transform());
}

void Transformation::Retarget(GameObject& target) {
    // The spawners are reached by message so that a level without one of them still changes form.
    const Ref<GameObject> player(&target);
    if (TransformableAISpawner* robots = AISpawnerRobot.try_get()) robots->SwitchTarget(player);
    if (PoliceAISpawner* police = AiSpawnerPolice.try_get()) police->SwitchTarget(player);
}
