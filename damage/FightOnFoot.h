// The fighting behaviour of a character that a knockdown pauses, without the knockdown knowing the
// character's kind: switched off while it lies and on again once it is up.
#pragma once

class FightOnFoot {
  public:
    virtual ~FightOnFoot() = default;
    /// Fights (true) or holds still while knocked down (false).
    virtual void set_fighting(bool on) = 0;
};
