/*
 * Reports on the running frame from static totals shared by the whole program: it adds up the time
 * outside drawing and gives sections their labels.
 */
#include "platform/core/FrameProfile.h"

double FrameProfile::simulation_seconds() {
    double total = 0.0;
    for (std::size_t i = 0; i < k_sections; ++i) {
        if (static_cast<ProfileSection>(i) != ProfileSection::Render) total += seconds_[i];
    }
    return total;
}

const char* FrameProfile::name(ProfileSection section) {
    switch (section) {
    case ProfileSection::Input:
        return "input";
    case ProfileSection::Scripts:
        return "scripts";
    case ProfileSection::Physics:
        return "physics";
    case ProfileSection::Navigation:
        return "navigation";
    case ProfileSection::Animation:
        return "animation";
    case ProfileSection::Ui:
        return "ui";
    case ProfileSection::Audio:
        return "audio";
    case ProfileSection::Render:
        return "render";
    case ProfileSection::Other:
        return "other";
    // Count only sizes the array, so it falls through to "?", as does a value outside the enum.
    case ProfileSection::Count:
        break;
    }
    return "?";
}
