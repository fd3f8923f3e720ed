// Generation-checked slots: every engine object gets one; a handle to a freed slot resolves to null.
#pragma once

#include <cstdint>
#include <vector>

class Object;

/// Index into the slot table plus the generation the slot had when the handle was made.
/// Generation 0 is never used, so a default handle is empty.
struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const HandleId&) const = default;
};

class HandleTable {
  public:
    static HandleId acquire(Object* object);
    static void release(HandleId id);
    static Object* resolve(HandleId id) noexcept {
        if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    /// Number of live handles (for leak checks in tests).
    static std::size_t live_count() noexcept { return live_; }

  private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static inline std::vector<Slot> slots_;
    static inline std::vector<std::uint32_t> free_;
    static inline std::size_t live_ = 0;
};
