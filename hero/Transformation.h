// The change of form: hides the on-foot hero (the robot), plays the transforming model, and shows
// the chosen form where the model ended; and back again. The follow camera and the police and
// robot spawners follow whichever object is the player after each completed change.
#pragma once

#include "enemies/PoliceAISpawner.h"
#include "enemies/TransformableAISpawner.h"

#include "hero/Transformed.h"
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Routine.h"
#include "platform/kits/FreeLookCam.h"

#include <vector>

class Transformation : public Behaviour<Transformation> {
  public:
    /// The follow camera's pivot, moved to the head of the active model.
    Ref<GameObject> CameraPivot;
    /// The level's free-look camera rig; only its target is set here.
    Ref<FreeLookCam> RoboCam;
    /// The on-foot form, carrying the hero input and motor.
    Ref<GameObject> Robot;
    /// The transforming model shown during a change, its animation controller and its head.
    Ref<GameObject> GenericObj;
    Ref<Animator> GenericAnim;
    Ref<GameObject> GenericHead;
    /// The robot's head: the camera target on foot.
    Ref<GameObject> RobotHead;
    /// The forms, indexed by form id.
    std::vector<Transformed> TransformedList;
    /// Optional: the robot's on-screen control set.
    Ref<GameObject> Controls;
    /// The robot and police enemy spawners' objects. Each is told the new target with the message
    /// "SwitchTarget" (one object argument); either may be left unset in a level without it.
    Ref<TransformableAISpawner> AISpawnerRobot;
    Ref<PoliceAISpawner> AiSpawnerPolice;

    /// Starts the change from the robot into form `id` (bound to the robot's form buttons).
    void TransformRobot(int id);
    /// Starts the change from the current form back into the robot (bound to the forms'
    /// transform-back buttons).
    void TransFormBack();

    /// The running or last change goes back to the robot.
    bool transforming_back() const { return TransformingBack; }
    /// Index in TransformedList of the chosen form.
    int current_id() const { return currentId; }

    static void describe(Describe<Transformation>& d) {
        MH_FIELDS(d, CameraPivot, RoboCam, Robot, GenericObj, GenericAnim, GenericHead, RobotHead,
                  TransformedList, Controls, AISpawnerRobot, AiSpawnerPolice);
        d.field("TransformedList", &Transformation::TransformedList, FieldCount{1, 16});
        MH_METHODS(d, TransformRobot, TransFormBack);
    }

  protected:
    void update() override;

  private:
    void StartTransforming();
    Routine StartAfterDisarm();
    void ArriveInForm();
    void ArriveOnFoot();
    void Follow(GameObject& target);
    void Retarget(GameObject& target);

    bool TransformingBack = false;
    int currentId = 0;
};
