// What scripted play and the UI's hit testing tap: implemented by the UI button component.
#pragma once

class Tappable {
  public:
    virtual ~Tappable() = default;
    /// Acts as a finger tap (press and release). False when the button does not take taps now
    /// (not tappable, hidden, disabled).
    virtual bool tap() = 0;
};
