// The level's dialog panels (success, failure, pause), the visibility of the in-level controls,
// the once-per-run dialog guard and the stored-progress update when a level is won.
#pragma once

#include "flow/LevelResult.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"

class AudioSource;

class GameDialogs : public Behaviour<GameDialogs> {
  public:
    /// The single instance; set on creation.
    static inline Ref<GameDialogs> instance;

    Ref<GameObject> successPanel;
    /// The failure dialog (also used by Dia_TimesUp).
    Ref<GameObject> failedPanel;
    Ref<GameObject> pausedPanel;
    /// In-level control set; optional.
    Ref<GameObject> GameControls;
    /// True once the success or failure dialog has opened in this run.
    static inline bool isGameOver = false;
    static inline bool rateusflag = false;
    static inline bool ads = false;
    Ref<GameObject> PauseBtn;
    /// The touch controls; optional.
    Ref<GameObject> mobileControls;
    Ref<GameObject> minimap;
    /// Played when the success dialog opens.
    Asset<AudioClip> lvlComplete;
    /// Played when the failure dialog opens.
    Asset<AudioClip> lvlFail;
    /// Played by every dialog button.
    Asset<AudioClip> buttonSound;
    /// Set when the success or failure dialog opens; while set, neither opens again.
    bool diaCalled = false;
    bool levelStart = false;

    /// Hide / show, in this order: mobileControls, PauseBtn, minimap, GameControls.
    void ClearUI();
    void ShowUI();
    /// Opens the success dialog once per run, raises the stored progress and freezes the game.
    void Dia_Success();
    /// Opens the failure dialog once per run and freezes the game.
    void Dia_Failed();
    void Dia_Paused();
    void Dia_Resume();
    /// The failure dialog without the once-per-run guard, for scene controls.
    void Dia_TimesUp();
    void Dia_Rate() {}
    void PlayGame() {}
    void ShowAdd() {}
    void Btn_Main();
    void Btn_Restart();
    void Btn_Next();
    void Btn_Resume();

    static void reset_statics();

    /// The audio source on the main camera (the music), or null.
    static AudioSource* music(const Scene& scene);

    static void describe(Describe<GameDialogs>& d);

  protected:
    void awake() override;
    void start() override;

  private:
    /// How the level went, as the results card shows it (the level index not yet raised).
    LevelResult measure(bool won) const;
    /// A one-shot through the audio source on this object; skipped without a source or clip.
    void play(const Asset<AudioClip>& clip);
};
