// Delayed and repeating calls by method name, due in game time: (target, method, due) as data,
// drained once per frame by the scene.
#pragma once

#include "platform/core/Handles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MethodInfo;

class InvokeQueue {
  public:
    /// Schedules `method` on the component `target` at game time `due`; repeats every
    /// `interval` seconds when interval > 0.
    void add(HandleId target, const MethodInfo* method, double due, float interval);
    void cancel(HandleId target);
    void cancel(HandleId target, std::string_view method);
    bool contains(HandleId target) const;
    bool contains(HandleId target, std::string_view method) const;
    /// Fires every call due by `now`, in due order (ties: scheduling order). Calls scheduled while
    /// firing wait for the next pass.
    void fire_due(double now);
    /// Calls still to come (cancelled ones left out).
    std::size_t size() const;
    void clear();

  private:
    struct Entry {
        double due;
        std::uint64_t seq;
        HandleId target;
        const MethodInfo* method;
        float interval;
        bool cancelled;
    };
    static bool later(const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }

    std::vector<Entry> heap_;
    std::uint64_t next_seq_ = 1;
    // The call being made right now, so that it can cancel its own repetition.
    bool firing_ = false;
    bool firing_cancelled_ = false;
    HandleId firing_target_{};
    const MethodInfo* firing_method_ = nullptr;
};
