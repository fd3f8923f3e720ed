#include "platform/core/Handles.h"

#include <cassert>

HandleId HandleTable::acquire(Object* object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{});
        // The free list never holds more than the slots: it grows with them, so releasing a
        // handle (an object destroyed in play) never takes memory.
        if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
    }
    Slot& slot = slots_[index];
    slot.object = object;
    ++live_;
    return HandleId{index, slot.generation};
}

void HandleTable::release(HandleId id) {
    assert(id.index < slots_.size() && slots_[id.index].generation == id.generation);
    Slot& slot = slots_[id.index];
    slot.object = nullptr;
    // Skip generation 0 on wrap-around: it means "empty handle".
    if (++slot.generation == 0) slot.generation = 1;
    free_.push_back(id.index);
    --live_;
}
