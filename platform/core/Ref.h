// Ref<T>: a non-owning, generation-checked handle to a scene object or component.
#pragma once

#include "platform/core/MissingReference.h"
#include "platform/core/Object.h"

#include <cstddef>
#include <type_traits>

template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->handle_id() : HandleId{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.id()) {}

    /// The target, or null when empty or destroyed. For optional references.
    T* try_get() const noexcept {
        Object* o = HandleTable::resolve(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    /// The target; throws MissingReference when empty or destroyed. For required references.
    T* get() const {
        T* p = try_get();
        if (!p)
            throw MissingReference(id_.generation == 0 ? "reference not set"
                                                       : "referenced object was destroyed");
        return p;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const noexcept { return try_get() != nullptr; }

    void reset() noexcept { id_ = HandleId{}; }
    HandleId id() const noexcept { return id_; }
    bool operator==(const Ref& other) const noexcept { return id_ == other.id_; }
    bool operator==(std::nullptr_t) const noexcept { return try_get() == nullptr; }

  private:
    HandleId id_{};
};

/// Narrows a handle to a derived type; empty when the target is not of that type.
template <class To, class From> Ref<To> ref_cast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.try_get()));
}
