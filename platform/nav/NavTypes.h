// Registration of the navigation component types (surface, agent) with the type registry.
#pragma once

void register_nav_types();
