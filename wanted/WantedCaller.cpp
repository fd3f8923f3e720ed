#include "wanted/WantedCaller.h"

#include "wanted/WantedStarsManager.h"

void WantedCaller::CallWanted() {
    WantedStarsManager::instance->AddWantedValue(wantedValue);
}
