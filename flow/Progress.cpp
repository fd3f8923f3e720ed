#include "flow/Progress.h"

#include "flow/GlobalScripts.h"
#include "platform/prefs/Prefs.h"

#include <algorithm>

int Progress::unlock_on_success() {
    const int n = ++GlobalScripts::CurrLevelIndex;
    const int open = Prefs::get_int(k_open_levels);
    // Replaying an earlier level leaves the count as it is.
    if (n <= open) Prefs::set_int(k_open_levels, std::max(open, n + 1));
    return n;
}

void Progress::store_scene_progress(int scene_number) {
    if (Prefs::get_int(k_level_open) < scene_number + 1) Prefs::set_int(k_level_open, scene_number);
}
