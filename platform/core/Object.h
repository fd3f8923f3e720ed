// Base of everything a handle can point to: scene objects and components.
#pragma once

#include "platform/core/Handles.h"

class Object {
  public:
    Object() : id_(HandleTable::acquire(this)) {}
    virtual ~Object() { HandleTable::release(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HandleId handle_id() const noexcept { return id_; }
    /// True once destruction was requested; the object lives on until the end of the frame.
    bool is_destroying() const noexcept { return destroying_; }

  protected:
    friend class Scene;
    HandleId id_;
    bool destroying_ = false;
};
