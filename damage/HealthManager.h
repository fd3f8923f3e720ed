// A marker some scenes carry next to their damage components; it has no fields and no behaviour.
#pragma once

#include "platform/core/Behaviour.h"

class HealthManager : public Behaviour<HealthManager> {};
