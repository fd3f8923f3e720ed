// Registration of the knockdown and street-fighter component types: the ragdoll knockdown, its
// part marks and test aid, and the get-up script they drive.
#include "game/FighterTypes.h"

#include "damage/RagdollPartScript.h"
#include "damage/RagdollScript.h"
#include "damage/StairDismount.h"
#include "enemies/FightingPed.h"
#include "platform/core/TypeRegistry.h"
#include "platform/kits/KitsTypes.h"

void register_fighter_types() {
    register_kits_ragdoll_types();
    TypeRegistry::add<StairDismount>();
    TypeRegistry::add<RagdollPartScript>();
    TypeRegistry::add<RagdollScript>();
    TypeRegistry::add<FightingPed>();
}
