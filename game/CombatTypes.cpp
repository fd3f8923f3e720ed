// Registration of the combat component types: damage, enemies, wanted meter, weapon mounts.
#include "game/CombatTypes.h"

#include "damage/DamageManager.h"
#include "damage/DestroyObject.h"
#include "damage/ExplosiveProp.h"
#include "damage/MyExplosion.h"
#include "damage/ScoreTextScript.h"
#include "damage/SettleOnGround.h"
#include "damage/WorldBounds.h"
#include "damage/WreckLimit.h"
#include "enemies/GunController.h"
#include "enemies/HeliController.h"
#include "enemies/HumanoidAI.h"
#include "enemies/LevelOpposition.h"
#include "enemies/PedestrianController.h"
#include "enemies/PoliceAISpawner.h"
#include "enemies/PoliceCar.h"
#include "enemies/PoliceManAI.h"
#include "enemies/PoliceManKickStart.h"
#include "enemies/RobotAI.h"
#include "enemies/TankController.h"
#include "enemies/TankSpawner.h"
#include "enemies/TransformableAI.h"
#include "enemies/TransformableAISpawner.h"
#include "enemies/TurretController.h"
#include "game/Markers.h"
#include "hero/CrosshairMovment.h"
#include "hero/FireBreatherController.h"
#include "hero/Weapon_Controller.h"
#include "platform/core/TypeRegistry.h"
#include "platform/kits/KitsTypes.h"
#include "wanted/WantedCaller.h"
#include "wanted/WantedStarsManager.h"

// Makes the combat types known by name to the scene loader, so it has to run before a scene that
// uses them is loaded; register_game_types calls it after the hero's types. The two kit calls come
// first, and a new combat component needs its own add line here.
void register_combat_types() {
    // The weapon mounts and the content they come with need the kit's launcher and projectile.
    register_kits_weapon_types();
    // Explosions shatter the breakable-objects kit's props; their templates carry its effects.
    register_kits_effect_types();
    TypeRegistry::add<DamageManager>();
    TypeRegistry::add<WorldBounds>();
    TypeRegistry::add<SettleOnGround>();
    // HealthManager is a marker without fields or behaviour, despite its name; it is registered
    // because scenes carry it and the loader must know the name.
    TypeRegistry::add<HealthManager>();
    TypeRegistry::add<MyExplosion>();
    TypeRegistry::add<ExplosiveProp>();
    // These three are markers too: each alias is a Marker with its own name string, which makes it
    // a separate type that needs a separate line.
    TypeRegistry::add<MyExplosiononPlayer>();
    TypeRegistry::add<Rhinoreactive>();
    TypeRegistry::add<TempExlosionDemo>();
    TypeRegistry::add<DestroyObject>();
    TypeRegistry::add<WreckLimit>();
    TypeRegistry::add<ScoreTextScript>();
    // ControlHints searches the scene for TankController and, below, HeliController to decide
    // whether a rocket target is in view.
    TypeRegistry::add<TankController>();
    TypeRegistry::add<TankSpawner>();
    TypeRegistry::add<HeliController>();
    TypeRegistry::add<LevelOpposition>();
    // Robots: the spawner, the robot, its car-form and robot-form models.
    TypeRegistry::add<TransformableAISpawner>();
    TypeRegistry::add<RobotAI>();
    TypeRegistry::add<TransformableAI>();
    TypeRegistry::add<HumanoidAI>();
    TypeRegistry::add<PoliceAISpawner>();
    TypeRegistry::add<PoliceCar>();
    TypeRegistry::add<PoliceManKickStart>();
    TypeRegistry::add<PoliceManAI>();
    TypeRegistry::add<PedestrianController>();
    // A marker on the pedestrians' ragdoll doubles, not a controller; PedestrianController above
    // comes from its own header.
    TypeRegistry::add<PedstrianRagController>();
    TypeRegistry::add<TurretController>();
    TypeRegistry::add<GunController>();
    // Its static instance is registered separately, in register_game_statics, so that a reset of
    // the statics covers it.
    TypeRegistry::add<WantedStarsManager>();
    TypeRegistry::add<WantedCaller>();
    TypeRegistry::add<Weapon_Controller>();
    TypeRegistry::add<FireBreatherController>();
    TypeRegistry::add<CrosshairMovment>();
}
