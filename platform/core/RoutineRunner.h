// The running routines of a scene, each owned by a component, resumed in the frame's routine pass.
#pragma once

#include "platform/core/Handles.h"
#include "platform/core/Routine.h"

#include <cstdint>
#include <vector>

class RoutineRunner {
  public:
    ~RoutineRunner();
    /// Runs the routine up to its first wait and keeps it if it has not finished.
    RoutineId start(HandleId owner, Routine routine);
    void stop(RoutineId id);
    void stop_all(HandleId owner);
    /// Resumes every routine whose wait is over.
    void tick();
    std::size_t size() const;
    void clear();

  private:
    struct Entry {
        RoutineId id;
        HandleId owner;
        Routine::Handle root;
        double due;         // game or real seconds, by the leaf's wait kind
        std::int64_t frame; // frame to resume at, for frame waits
        bool stopped;
    };
    /// Resumes until the routine waits or ends. True when it has ended (or failed).
    bool advance(Entry& e);
    void arm(Entry& e);
    static Routine::Handle leaf(Routine::Handle root);
    static bool ready(const Entry& e);
    void destroy(Entry& e);

    std::vector<Entry> entries_;
    std::vector<Entry*> in_flight_; // entries being resumed right now (copies off the list)
    RoutineId next_id_ = 1;
    bool dirty_ = false;
};
