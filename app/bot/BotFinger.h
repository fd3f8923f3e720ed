// The bot's finger on the screen: taps on-screen buttons by name as a player's tap would (the
// same tap scripted play gives), presses and holds the named input buttons and moves the stick.
#pragma once

#include <string>
#include <vector>

class Scene;

class BotFinger {
  public:
    /// Taps the active object `name` (path or name); false when it is not up or takes no tap.
    static bool tap(Scene& scene, const std::string& name);
    /// Taps the close button of a full-screen ad once it is offered; false when none is up.
    static bool close_ad();
    /// True while a full-screen ad covers the screen.
    static bool ad_up();

    /// Holds a named input button ("Sprint", "GroundPunch") until released.
    void hold(const std::string& button, bool held);
    /// Holds a named input button for this frame only.
    void press(const std::string& button);
    /// Sets the movement stick, each axis -1..1.
    void stick(float horizontal, float vertical);
    /// Lets go of everything this finger holds: at the end of every frame's presses, and when
    /// the bot stops playing.
    void release_pressed();
    void release_all();

  private:
    std::vector<std::string> held_;
    std::vector<std::string> pressed_;
};
