// Registration of the knockdown and street-fighter component types.
#pragma once

void register_fighter_types();
