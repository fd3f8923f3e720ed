// Plain values shared by both ad networks: banner sizes and positions, requests and rewards.
#pragma once

#include <string>

/// A banner size in screen points. A width of k_full_width stretches across the screen.
struct AdSize {
    static constexpr int k_full_width = -1;
    int width = 320; ///< points, or k_full_width
    int height = 50; ///< points

    static AdSize standard() { return {320, 50}; }
    static AdSize medium_rectangle() { return {300, 250}; }
    /// Full screen width, 50 points high (the height phones use for it).
    static AdSize smart() { return {k_full_width, 50}; }
    bool operator==(const AdSize&) const = default;
};

/// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// Name of a position, for logs and recorded calls ("TopRight").
const char* ad_position_name(AdPosition position);
/// Text of a size, for logs and recorded calls ("320x50", "full x50").
std::string ad_size_text(AdSize size);

/// What an ad load asks for; the game sends empty requests.
struct AdRequest {};

/// What a watched rewarded ad grants, as the network reports it.
struct AdReward {
    std::string type;
    double amount = 0.0;
};

/// A rectangle on the screen in points, from the top-left corner.
struct AdRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// Screen pixels per density-independent point of a banner: the in-level HUD's own scale (its
/// 1280 x 720 canvas, halfway between matching the width and the height), so that a banner
/// keeps its size against the HUD and the dialogs on every screen shape, as a phone's does.
float ad_banner_scale(float screen_width, float screen_height);

/// Where a banner of this size sits on a screen of the given size (points): its size times
/// `scale`, against the named edges, centred along the others.
AdRect ad_banner_rect(AdSize size, AdPosition position, float screen_width, float screen_height,
                      float scale = 1.0f);
