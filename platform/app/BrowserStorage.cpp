#include "platform/app/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
unsigned long long g_flushes = 0;
}

void BrowserStorage::flush() {
    ++g_flushes;
#ifdef __EMSCRIPTEN__
    // The page's script (tools/web/pre.js) owns the mount and serialises the copies.
    EM_ASM({
        if (Module['mhFlushStorage']) Module['mhFlushStorage']();
    });
#endif
}

unsigned long long BrowserStorage::flushes() {
    return g_flushes;
}
