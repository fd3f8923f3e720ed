// The level selection (scene 1): opens as many level buttons as the stored open-level count
// allows, sets the level index, shows the loading screen and loads the gameplay scene.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Behaviour.h"

#include <cstdint>
#include <vector>

class MissionOneSelection : public Behaviour<MissionOneSelection> {
  public:
    Ref<GameObject> loading;
    /// Played as a one-shot through the audio source on this object.
    Asset<AudioClip> buttonSound;
    /// The open-level count read when the screen opened (1 to 7).
    std::int32_t levelOpen = 0;
    /// Level buttons 1 to 8; each one's first child is its lock mark.
    std::vector<Ref<GameObject>> levelsContent;

    void OnBtnLevel1() { level_button(1); }
    void OnBtnLevel2() { level_button(2); }
    void OnBtnLevel3() { level_button(3); }
    void OnBtnLevel4() { level_button(4); }
    void OnBtnLevel5() { level_button(5); }
    void OnBtnLevel6() { level_button(6); }
    void OnBtnLevel7() { level_button(7); }
    /// Plays the level of button 6, without an ad.
    void OnBtnLevel8();
    void OnBtnBack();
    void OnLoading();

    static void describe(Describe<MissionOneSelection>& d) {
        MH_FIELDS(d, loading, buttonSound, levelOpen, levelsContent);
        MH_METHODS(d, OnBtnLevel1, OnBtnLevel2, OnBtnLevel3, OnBtnLevel4, OnBtnLevel5, OnBtnLevel6,
                   OnBtnLevel7, OnBtnLevel8, OnBtnBack, OnLoading);
    }

  protected:
    void start() override;
    void update() override;

  private:
    void click();
    void level_button(int k);
};
