// How a prop learns that a blow struck it without knowing the hero: a melee volume (the kick)
// implements this and tells the damage its blow deals.
#pragma once

class MeleeBlow {
  public:
    virtual ~MeleeBlow() = default;
    /// Hit points one blow of this volume takes.
    virtual int blow_damage() const = 0;
};
