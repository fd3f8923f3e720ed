#include "platform/ads/AdNetworks.h"

#include "platform/ads/DesktopAdConfig.h"
#include "platform/ads/DesktopMobileAds.h"
#include "platform/ads/DesktopVideoAds.h"
#include "platform/core/Time.h"

#include <cstdint>

namespace {
std::unique_ptr<MobileAdNetwork>& mobile_slot() {
    static std::unique_ptr<MobileAdNetwork> slot;
    return slot;
}
std::unique_ptr<VideoAdNetwork>& video_slot() {
    static std::unique_ptr<VideoAdNetwork> slot;
    return slot;
}
// The frame the networks last delivered in: a second call in the same frame delivers nothing.
std::int64_t pumped_frame = -1;
} // namespace

MobileAdNetwork& AdNetworks::mobile() {
    auto& slot = mobile_slot();
    if (!slot) slot = std::make_unique<DesktopMobileAds>(DesktopAdConfig::from_settings());
    return *slot;
}

VideoAdNetwork& AdNetworks::video() {
    auto& slot = video_slot();
    if (!slot) slot = std::make_unique<DesktopVideoAds>(DesktopAdConfig::from_settings());
    return *slot;
}

void AdNetworks::install(std::unique_ptr<MobileAdNetwork> mobile, std::unique_ptr<VideoAdNetwork> video) {
    mobile_slot() = std::move(mobile);
    video_slot() = std::move(video);
}

void AdNetworks::pump(float real_dt) {
    if (Time::frame_count() == pumped_frame) return;
    // Recorded before delivery, so a pump called from within an event does nothing.
    pumped_frame = Time::frame_count();
    // Reads the slots directly: pumping never creates a network nobody has used.
    if (auto& m = mobile_slot()) m->pump(real_dt);
    if (auto& v = video_slot()) v->pump(real_dt);
}

void AdNetworks::reset() {
    mobile_slot().reset();
    video_slot().reset();
    pumped_frame = -1;
}
