// Process-wide set-up of the render tests. SDL's video drivers, D-Bus and the system's GL driver
// (Mesa) keep allocations alive past exit that are not ours to free and that LeakSanitizer
// cannot name (they come from unloaded or frame-pointer-less libraries), so this binary runs
// without leak checking; the other sanitizer checks stay on.
#include "platform/render/ImGuiSetup.h"

#include <gtest/gtest.h>

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {
class RenderEnvironment : public ::testing::Environment {
  public:
    void TearDown() override { ImGuiSetup::shutdown(); }
};
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new RenderEnvironment);
} // namespace
