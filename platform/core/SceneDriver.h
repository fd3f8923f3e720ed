// The frame driver's access to a scene's frame steps. Only the engine loop, the template store
// and engine tests include this header: game code runs inside these steps and never calls them.
#pragma once

#include "platform/core/Scene.h"

class SceneDriver {
  public:
    static void run_pending_starts(Scene& s) { s.run_pending_starts(); }
    static void run_fixed_update(Scene& s, float step) { s.run_fixed_update(step); }
    static void run_update(Scene& s) { s.run_update(); }
    static void run_scheduled(Scene& s) { s.run_scheduled(); }
    static void run_animate(Scene& s, float dt) { s.run_animate(dt); }
    static void run_late_update(Scene& s) { s.run_late_update(); }
    static void end_frame(Scene& s) { s.end_frame(); }
    /// Deferred destruction (also delayed destruction that has come due).
    static void flush_destroyed(Scene& s) { s.flush_destroyed(); }
    static void notify_application_quit(Scene& s) { s.notify_application_quit(); }
};
