// The hints that teach the controls in the first minute of the first level: one short line at a
// time (move, jump, punch, kick, pick up a car, throw it), each leaving as soon as the player has
// done what it asks, or giving way to the next one when the player lets it wait. A move the player
// has done is remembered in the preferences, so its hint never comes back. The rockets are taught
// whenever a tank or a helicopter first comes into view within their reach, in between the others.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/ui/Label.h"

#include <string>

class HandPickUp;

class ControlHints : public Behaviour<ControlHints> {
  public:
    /// The hero whose moves are watched.
    Ref<GameObject> player;
    /// Where a hint's line shows.
    Ref<Label> text;
    /// Shown with a hint, hidden between hints (the line's backing); optional.
    Ref<GameObject> panel;
    /// Another hint's line (the look-around hint); optional. No hint shows while it has text, so
    /// that one hint shows at a time.
    Ref<Label> wait_for;
    /// The level index the hints teach in.
    int level = 0;
    /// Seconds of play before the first hint.
    float first_delay = 1.5f;
    /// Seconds between one hint done and the next.
    float pause = 0.8f;
    /// Seconds a hint waits for its move before the next one comes (it comes back next time).
    float give_up_after = 12.0f;
    /// Seconds of play after which no new hint starts.
    float window = 60.0f;
    /// Metres the hero must walk for the move hint.
    float walk_distance = 3.0f;
    /// A tank or helicopter this close to the hero, in front of the camera, is a rocket target.
    float rocket_range = 30.0f;
    /// Seconds PUNCH must be held for the rocket hint to count as done.
    float rocket_hold = 0.5f;

    /// The preference that remembers a learned move: "hint.learned.<key>" = 1.
    static std::string pref_key(const std::string& key) { return "hint.learned." + key; }
    /// The key of the hint on screen ("move", "jump", "punch", "kick", "pick", "throw", "rockets"),
    /// or "".
    std::string Showing() const;

    static void describe(Describe<ControlHints>& d) {
        MH_FIELDS(d, player, text, panel, wait_for, level, first_delay, pause, give_up_after, window,
                  walk_distance, rocket_range, rocket_hold);
        MH_METHODS(d, Showing);
    }

  protected:
    void start() override;
    void update() override;

  private:
    /// Whether the move of step `i` has just been done.
    bool done(int i);
    void show(int i);
    void hide();
    /// The next step not yet learned after `i`, or the number of steps.
    int next_after(int i) const;
    HandPickUp* hand() const;
    /// A tank or helicopter in the rockets' reach and in front of the camera.
    bool rocket_target_in_view() const;

    int step_ = -1;       // the hint on screen, -1 none
    int upcoming_ = 0;    // the next hint to show
    float played_ = 0.0f; // seconds of play so far
    float shown_at_ = 0.0f;
    float next_at_ = 0.0f; // when the upcoming hint may show
    Vec3 walk_from_{0.0f};
    bool held_ = false;             // the hand held something last frame
    float punch_held_ = 0.0f;       // seconds PUNCH has been held without a break
    float next_target_look_ = 0.0f; // the rocket target is looked for a few times a second
    bool active_ = false;           // this level teaches
};
