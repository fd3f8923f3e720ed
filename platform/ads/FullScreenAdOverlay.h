// What the player sees and does with a desktop stand-in's full-screen ad, as on a phone: the ad
// covers the game; a countdown in its corner turns into a close button after a few seconds (a
// video ad into a skip button after 5 s, and a close button when it ends); the close button, the
// back key, and Enter or the pad's A button on it, close the ad once it is offered. Until then
// taps, the back key and menu commands are swallowed, so nothing under the ad reacts.
#pragma once

#include "platform/core/Math.h"
#include "platform/ui/UiRect.h"

#include <optional>
#include <string>

struct ImDrawList;

class FullScreenAdOverlay {
  public:
    /// The full-screen ad on top (the video network's is drawn over the mobile network's).
    struct View {
        enum class Kind { Interstitial, Rewarded, Video };
        Kind kind = Kind::Interstitial;
        /// Real time it has been up, seconds.
        double seconds = 0.0;
        /// When the corner button appears (skip for a video), seconds after the ad opened.
        double closable_after = 0.0;
        /// A video's length: after it, the corner button reads "close" instead of "skip".
        double ends_after = 0.0;
        /// A rewarded ad grants its reward when closed after this, seconds.
        double reward_after = 0.0;

        bool closable() const { return seconds + 1e-6 >= closable_after; }
        /// Whole seconds left on the countdown (shown while not closable).
        int countdown() const;
        /// What the corner button says once offered: "Skip" or "Close".
        const char* button_text() const;
    };

    /// The full-screen ad now up, or none.
    static std::optional<View> current();
    /// Takes this frame's pointer events, back key and menu commands while an ad is up, and
    /// closes it when the player asks and may. Call after the networks' events and before the UI.
    static void handle_input();
    /// Draws the ad over the whole screen (drawable pixels).
    static void draw(ImDrawList& list, Vec2 screen);
    /// The corner where the countdown and then the close button sit, drawable pixels.
    static ScreenRect corner_button(Vec2 screen);

  private:
    static void close_current();
};
