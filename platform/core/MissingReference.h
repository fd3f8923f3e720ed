// The one designed exception of per-frame code: a handle whose object is gone or was never set.
#pragma once

#include <stdexcept>
#include <string>

/// Thrown when an empty or stale handle is dereferenced. The engine catches it around every
/// lifecycle hook, event, delayed call, routine step and button binding, logs one line naming the
/// component and the handler, and goes on with the frame.
class MissingReference : public std::runtime_error {
  public:
    explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};
