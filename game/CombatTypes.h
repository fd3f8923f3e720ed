// Registration of the combat component types: damage, enemies, wanted meter, weapon mounts.
#pragma once

void register_combat_types();
