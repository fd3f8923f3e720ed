// Registration of the hero's component types.
#include "game/HeroTypes.h"

#include "damage/HeroEffect.h"
#include "hero/DragonController.h"
#include "hero/DragonUserInput.h"
#include "hero/HandPickUp.h"
#include "hero/HeroTestAid.h"
#include "hero/KickImact.h"
#include "hero/MyButton.h"
#include "hero/MyThirdPersonCharacter.h"
#include "hero/MyThirdPersonUserControl.h"
#include "hero/PlayerActionButton.h"
#include "hero/Transformation.h"
#include "hero/UIControlsHandler.h"
#include "platform/core/TypeRegistry.h"

// Adds the hero's component types to the registry; register_game_types calls it before the combat
// types. A new hero component has to be added here before a scene can name it.
void register_hero_types() {
    TypeRegistry::add<MyThirdPersonCharacter>();
    TypeRegistry::add<MyThirdPersonUserControl>();
    TypeRegistry::add<MyButton>();
    TypeRegistry::add<HeroEffect>();
    TypeRegistry::add<PlayerActionButton>();
    TypeRegistry::add<HeroTestAid>();
    // ControlHints looks this type up on the hero or its children to see whether a car is held.
    TypeRegistry::add<HandPickUp>();
    TypeRegistry::add<KickImact>();
    TypeRegistry::add<UIControlsHandler>();
    TypeRegistry::add<Transformation>();
    TypeRegistry::add<DragonController>();
    TypeRegistry::add<DragonUserInput>();
}
