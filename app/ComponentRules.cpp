// The per-type content rules of the scene checker. Keep the table sorted by type name (one entry
// per type) so that additions for new classes land in separate places.
#include "app/ComponentRule.h"

namespace {
using P = ParameterType;

std::vector<ComponentRule> make_rules() {
    std::vector<ComponentRule> rules;
    // Reports a rewarded video once it has loaded, polling itself.
    rules.push_back({.type = "AdScript", .delayed_calls = {"CheckRewardedVideoLoaded"}});
    // The dragon hands the controls back to the on-foot hero's panel.
    rules.push_back({.type = "DragonController", .set_fields = {"RobotControls"}});
    // The pause dialog's CONTROLS page writes the three maps into their labels.
    rules.push_back({.type = "ControlsPage",
                     .set_fields = {"panel", "keysText", "padText", "touchText"},
                     .carries = {{"keysText", {"Label"}}, {"padText", {"Label"}}, {"touchText", {"Label"}}},
                     .scene_needs = {"GameManager"}});
    // Success and failure open their dialogs after a delay.
    // The level flow opens the dialogs and shows banners and full-screen ads.
    rules.push_back({.type = "GameDialogs", .scene_needs = {"AdScript"}});
    rules.push_back({.type = "GameManager",
                     .scene_needs = {"AdScript", "GameDialogs"},
                     .delayed_calls = {"OnFail", "OnSuccess", "OnSuccessRate"}});
    // The level shows its mission statement when it starts.
    rules.push_back({.type = "GamePlay", .set_fields = {"MissionStatement"}, .scene_needs = {"GameManager"}});
    // The level setup places the hero and the two tanks.
    rules.push_back({.type = "Game_Manager", .set_fields = {"player", "tank", "tank1"}});
    // Swatted helicopters: the hands hit the box trigger of `body`, which falls as a rigid body;
    // the animator is switched off and the wreck is hidden later.
    rules.push_back({.type = "HeliController",
                     .with = {"Animator", "BoxCollider", "MinimapMarker", "Rigidbody"},
                     .set_fields = {"body"},
                     .carries = {{"body", {"BoxCollider", "Rigidbody"}}},
                     .delayed_calls = {"disableIt"}});
    // A robot's fighting form hangs under its robot parent.
    rules.push_back({.type = "HumanoidAI", .set_fields = {"RoboParent"}});
    // The HUD's count of destroyed enemies writes into its label.
    rules.push_back({.type = "KillCounter", .set_fields = {"text"}});
    // The results card of a dialog lights its medals and writes at least how far the level got;
    // the level selection's stars light a row per level button.
    rules.push_back({.type = "LevelResultsView", .set_fields = {"kills", "time", "difficulty"}});
    rules.push_back({.type = "LevelStars", .set_fields = {"rows"}});
    // The menus show banners.
    rules.push_back({.type = "MainMenu", .scene_needs = {"AdScript"}});
    rules.push_back({.type = "MissionOneSelection", .scene_needs = {"AdScript"}});
    // A blast goes off after its delay.
    rules.push_back({.type = "MyExplosion", .delayed_calls = {"Exlode"}});
    // The hero motor drives every parameter of the hero's controller and times its moves by the
    // states below; the hand opens a moment after a tank roll.
    rules.push_back({.type = "MyThirdPersonCharacter",
                     .with = {"Animator", "CapsuleCollider", "DamageManager", "MyThirdPersonUserControl",
                              "Rigidbody", "UIControlsHandler"},
                     .parameters = {{"CharacterMode", P::Int},
                                    {"Forward", P::Float},
                                    {"Turn", P::Float},
                                    {"Forward Input", P::Float},
                                    {"Horizontal Input", P::Float},
                                    {"Yaw", P::Float},
                                    {"Crouch", P::Bool},
                                    {"OnGround", P::Bool},
                                    {"Jump", P::Float},
                                    {"JumpLeg", P::Float},
                                    {"Fire", P::Bool},
                                    {"Armed", P::Int},
                                    {"kick", P::Bool},
                                    {"GroundAttack", P::Bool},
                                    {"GroundAttack1", P::Bool},
                                    {"GroundAttack2", P::Bool},
                                    {"CarPick", P::Trigger},
                                    {"CarThrow", P::Trigger},
                                    {"Car_pickjump", P::Trigger},
                                    {"tank_roll", P::Trigger},
                                    {"TopPunch", P::Trigger},
                                    {"Dead", P::Trigger}},
                     .states = {{0, "Grounded"},
                                {0, "Movement"},
                                {0, "TankThrow"},
                                {0, "KB_GroundAttack"},
                                {0, "KB_GroundAttack1"},
                                {0, "KB_GroundAttack2"},
                                {0, "KB_p_MidKickFront_R"},
                                {0, "CarPickUp"},
                                {0, "CarThrow"},
                                {2, "car pick"},
                                {2, "Carpickjump"},
                                {2, "car throw"},
                                {3, "toppunch"}},
                     .delayed_calls = {"TankPickup"}});
    // The hero's input reads the stick and the buttons by name.
    rules.push_back(
        {.type = "MyThirdPersonUserControl",
         .buttons = {"Crouch", "GroundPunch", "GroundPunch1", "GroundPunch2", "Jump", "Sprint", "kick"},
         .axes = {"Horizontal", "Vertical"}});
    // A police car lets its policeman out at its spawn point.
    rules.push_back({.type = "PoliceCar", .set_fields = {"PoliceMan", "SpawnPoint"}});
    // The climb out switches on the policeman's agent, AI, capsule and hit points.
    rules.push_back({.type = "PoliceManKickStart", .set_fields = {"navAgent", "PolicManAi", "Cap", "dam"}});
    // A dead policeman falls loose after his death animation and is removed (or put back in the
    // pool) later.
    rules.push_back({.type = "PoliceManAI", .delayed_calls = {"DeadNDisappear", "put_away"}});
    // A dead robot likewise, after its death animation or its car-form death.
    // Its car model unfolds into the fighting form, each with its own animator.
    rules.push_back({.type = "RobotAI",
                     .set_fields = {"TransformableBot", "TransformableBotAnim", "HumanoidAIAnim"},
                     .delayed_calls = {"DeadNDisappear", "put_away"}});
    // A grabbed tank hides its map marker; its wreck is hidden later.
    rules.push_back({.type = "TankController", .with = {"MinimapMarker"}, .delayed_calls = {"disableIt"}});
    rules.push_back({.type = "TankSpawner", .delayed_calls = {"TankShow"}});
    // A turret fires its rocket template.
    rules.push_back({.type = "TurretController", .set_fields = {"rocket"}});
    // The star meter's points text blinks and the camera text goes away after a while.
    // The action panel offers pick buttons only while its car check is on, from the level's start.
    rules.push_back({.type = "UIControlsHandler", .true_fields = {"EnableCarCheck"}});
    rules.push_back({.type = "WantedStarsManager", .delayed_calls = {"off_movecameratext", "showtext"}});
    // What a caller is worth goes to the star meter.
    rules.push_back({.type = "WantedCaller", .scene_needs = {"WantedStarsManager"}});
    rules.push_back({.type = "Weapon_Controller", .buttons = {"GroundPunch"}});
    return rules;
}
} // namespace

const std::vector<ComponentRule>& component_rules() {
    static const std::vector<ComponentRule> rules = make_rules();
    return rules;
}
