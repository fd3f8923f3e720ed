// The level controller: start gate, pause and resume, success and failure with their delays,
// restart, next level, return to the main menu, the quit hook, and the ads at each moment.
#pragma once

#include "platform/core/Behaviour.h"

#include <vector>

class GameManager : public Behaviour<GameManager> {
  public:
    /// The single instance; set on creation.
    static inline Ref<GameManager> instance;

    /// The start-gate button, shown when the level is ready to start.
    Ref<GameObject> PlayButton;
    float TimeDelay = 0.0f;
    /// Set when play starts.
    bool GamePlayed = false;
    float time = 0.0f;
    /// Hidden while the scene settles, shown when play starts.
    Ref<GameObject> map;
    Ref<GameObject> obj1;
    /// Hidden on pause, on failure and by OnSuccessAfter.
    Ref<GameObject> Controls;

    /// Seconds of game time between the goal being met and the success dialog.
    static constexpr float k_success_delay = 4.0f;
    /// Seconds the scene runs after loading before it freezes behind the start gate.
    static constexpr float k_settle_seconds = 0.5f;

    /// The start-gate button: play starts at time scale 1 with the controls and the top banner.
    void StartGame();
    void OnTapPause();
    void OnTapResume();
    /// Reloads the running scene in the background.
    void OnTapRestart();
    void OnTapMain();
    /// Reloads the running scene for the next level index (0 again after index 6).
    void OnTapNext();
    /// The goal is met: the success dialog opens 4 s of game time later. Each call schedules
    /// its own; the dialog opens once.
    void Success();
    void OnSuccess();
    /// The level is lost: the failure dialog opens `time` seconds of game time later.
    void OnFailAfter(float time);
    void OnFail();
    /// The rating rule: the success dialog (or the rating hook) 5 s later.
    void OnSuccessAfter();
    void OnSuccessRate();
    void ShowAltAdds() {}

    /// Seconds of play so far: from the start of play to the goal being met (or to now while it
    /// is not), game time, so pauses do not count.
    double play_seconds() const;

    static void reset_statics();

    static void describe(Describe<GameManager>& d);

  protected:
    void awake() override;
    void start() override;
    /// Pauses the level when the game loses the player's attention while it is being played, and
    /// answers the back key (handle_back).
    void update() override;
    void on_application_quit() override;
    /// The pad's B is the back key again once the level is gone.
    void on_destroy() override;

  private:
    /// The back key (Esc, the pad's B or Back, a phone's or browser's back): in play it pauses,
    /// on the pause dialog it resumes, on the success or failure dialog it goes to the main menu
    /// as the dialog's MENU button does. Behind the start gate it does nothing.
    void handle_back();
    /// A pending success or failure must not run in the scene being left (a background load
    /// keeps it running, with game time flowing, for a few frames).
    void cancel_pending_outcome();
    /// Between the start of play (or a resume) and a pause, a dialog or leaving the level: the
    /// state in which losing the focus pauses the game. Only the player resumes it.
    bool playing_ = false;
    std::uint64_t focus_losses_seen_ = 0;
    double play_started_ = -1.0; // game time of the start of play, negative before it
    double goal_met_ = -1.0;     // game time of the first Success call, negative before it
    /// The hero's and the dragon's hit points (tagged "Player"), found at start for the regrowth
    /// of an easy level.
    std::vector<Ref<GameObject>> player_forms_; // the hero's forms whose health regrows (EASY)
    void regrow_player_forms();
    /// Lets the scene run for half a second, then freezes it behind the start gate.
    Routine settle();
};
