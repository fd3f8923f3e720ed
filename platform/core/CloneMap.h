// Original -> copy correspondence used while cloning, so references inside the copied tree follow it.
#pragma once

#include "platform/core/Ref.h"

#include <cstdint>
#include <unordered_map>

class CloneMap {
  public:
    void add(const Object& original, Object& copy) { map_[key(original.handle_id())] = &copy; }
    /// The copy of the handle's target when it lies inside the cloned tree, else the handle itself.
    template <class T> Ref<T> remap(const Ref<T>& r) const {
        auto it = map_.find(key(r.id()));
        if (it == map_.end()) return r;
        return Ref<T>(static_cast<T*>(it->second));
    }
    Object* copy_of(const Object& original) const {
        auto it = map_.find(key(original.handle_id()));
        return it == map_.end() ? nullptr : it->second;
    }

  private:
    static std::uint64_t key(HandleId id) { return (std::uint64_t(id.generation) << 32) | id.index; }
    std::unordered_map<std::uint64_t, Object*> map_;
};
