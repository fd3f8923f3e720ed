// A form of the hero as the enemies see it: which form it is and whether it still lives. Each of
// the hero's forms implements this, so that the enemies aim at the hero without knowing its types.
#pragma once

#include "enemies/TargetForm.h"

class HeroForm {
  public:
    virtual ~HeroForm() = default;
    /// The form an enemy may fire at, or TargetForm::None once this form is dead.
    virtual TargetForm target_form() const = 0;
};
