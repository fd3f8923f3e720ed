/*
 * Keeps pending calls in a binary heap ordered by due time, then by scheduling order, and runs
 * those whose time has come. Cancelling only marks an entry, and fire_due drops it once it reaches
 * the front. A running call is already off the heap, so the firing_ fields carry a cancel made
 * from inside it back to fire_due, which then does not repeat it.
 */
#include "platform/core/InvokeQueue.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"

#include <algorithm>

namespace {
constexpr double k_due_epsilon = 1e-6; // absorbs the rounding of summed frame times
}

// The method pointer is stored as it is and must outlive the entry; target must be a Component's
// handle, since fire_due casts to that type unchecked.
void InvokeQueue::add(HandleId target, const MethodInfo* method, double due, float interval) {
    heap_.push_back(Entry{due, next_seq_++, target, method, interval, false});
    std::push_heap(heap_.begin(), heap_.end(), later);
}

void InvokeQueue::cancel(HandleId target) {
    for (Entry& e : heap_) {
        if (e.target == target) e.cancelled = true;
    }
    if (firing_ && firing_target_ == target) firing_cancelled_ = true;
}

void InvokeQueue::cancel(HandleId target, std::string_view method) {
    for (Entry& e : heap_) {
        if (e.target == target && e.method->name == method) e.cancelled = true;
    }
    if (firing_ && firing_target_ == target && firing_method_ && firing_method_->name == method)
        firing_cancelled_ = true;
}

bool InvokeQueue::contains(HandleId target) const {
    return std::any_of(heap_.begin(), heap_.end(),
                       [&](const Entry& e) { return !e.cancelled && e.target == target; });
}

bool InvokeQueue::contains(HandleId target, std::string_view method) const {
    return std::any_of(heap_.begin(), heap_.end(), [&](const Entry& e) {
        return !e.cancelled && e.target == target && e.method->name == method;
    });
}

void InvokeQueue::fire_due(double now) {
    const std::uint64_t limit = next_seq_;
    while (!heap_.empty() && heap_.front().due <= now + k_due_epsilon && heap_.front().seq < limit) {
        std::pop_heap(heap_.begin(), heap_.end(), later);
        // A copy, because the called method may add entries and reallocate heap_.
        Entry e = heap_.back();
        heap_.pop_back();
        if (e.cancelled) continue;
        auto* c = static_cast<Component*>(HandleTable::resolve(e.target));
        // Never for a destroyed (or being destroyed) component.
        if (!c || c->is_destroying()) continue;
        firing_ = true;
        firing_target_ = e.target;
        firing_method_ = e.method;
        firing_cancelled_ = false;
        Scene::guarded(*c, e.method->name.c_str(), [&] { e.method->call(*c, MethodArg{}); });
        firing_ = false;
        if (e.interval > 0.0f && !firing_cancelled_ && HandleTable::resolve(e.target)) {
            // Counted from the old due time, not from now, so late frames do not shift the rhythm:
            // due 1.0, interval 0.5 and now 2.1 fire for 1.0, 1.5 and 2.0, then wait for 2.5.
            e.due += e.interval;
            heap_.push_back(e); // keeps its sequence number: may fire again in this pass if due
            std::push_heap(heap_.begin(), heap_.end(), later);
        }
    }
}

std::size_t InvokeQueue::size() const {
    return static_cast<std::size_t>(
        std::count_if(heap_.begin(), heap_.end(), [](const Entry& e) { return !e.cancelled; }));
}

void InvokeQueue::clear() {
    heap_.clear();
}
