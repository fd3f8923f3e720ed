// The main menu (scene 0): play and continue, store and privacy links, the privacy consent
// panel, the exit confirmation dialog and the back key, with banners and an ad on the way.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"

#include <memory>

class MainMenu : public Behaviour<MainMenu> {
  public:
    /// Handles of the platform's exit helpers on the phone; nothing uses them.
    std::shared_ptr<void> exitClass;
    std::shared_ptr<void> exitClassObject;
    Ref<GameObject> dialogexit;
    Ref<GameObject> play;
    Ref<GameObject> Privicy_penal;
    Ref<GameObject> feedback;
    Ref<GameObject> exitbt;
    /// The back key is armed: until then a press only arms it. Kept for the whole process.
    static inline bool ads = false;
    /// Played as a one-shot through the audio source on this object.
    Asset<AudioClip> buttonSound;
    static inline bool mainmenufirst = true;
    static inline bool adsalternative = true;
    bool Exitadd = false;
    /// The difficulty panel shown at the first PLAY (or CONTINUE) while no difficulty was chosen;
    /// optional. Its buttons choose and then call Play again.
    Ref<GameObject> difficultyPanel;

    void Play();
    void Continue();
    void MoreGames();
    void FeedBack();
    void Privciy();
    void PrivciyAccept();
    void Exit();
    void ButtonYes();
    void ButtonNo();

    /// Back to the values of a fresh process (tests).
    static void reset_statics();

    static void describe(Describe<MainMenu>& d) {
        MH_FIELDS(d, dialogexit, play, Privicy_penal, feedback, exitbt, buttonSound, Exitadd,
                  difficultyPanel);
        MH_METHODS(d, Play, Continue, MoreGames, FeedBack, Privciy, PrivciyAccept, Exit, ButtonYes, ButtonNo);
    }

  protected:
    void start() override;
    void update() override;

  private:
    void click();
    void open_exit_dialog();
    void load_next_scene();
    /// True when the difficulty panel was shown instead of starting the game.
    bool ask_difficulty();
};
