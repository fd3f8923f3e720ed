/*
 * Keeps the enabled listeners as a stack of references: enabling pushes one, disabling removes it,
 * and active() returns the newest one still alive, dropping dead entries from the top as it looks.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<Ref<AudioListener>>& listeners() {
    static std::vector<Ref<AudioListener>> l;
    return l;
}
} // namespace

AudioListener* AudioListener::active() {
    auto& l = listeners();
    while (!l.empty()) {
        if (AudioListener* a = l.back().try_get()) return a;
        l.pop_back(); // destroyed without being disabled (scene teardown)
    }
    return nullptr;
}

void AudioListener::on_enable() {
    listeners().push_back(self());
}

void AudioListener::on_disable() {
    auto& l = listeners();
    std::erase(l, self());
}
