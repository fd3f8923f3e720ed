/*
 * Drives coroutines for their owning components. An entry holds the root of a chain in which each
 * routine points to the child it awaits; only the innermost one, the leaf, is resumed, and its
 * wait decides when. start runs a routine at once and lists it if it is still waiting, and tick
 * resumes the listed ones that are due. Stopping only sets a flag, because a routine may stop
 * itself while it runs; tick frees the flagged entries after its pass.
 */
#include "platform/core/RoutineRunner.h"

#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace {
// Lets a wait end on the intended frame when summed frame times fall just short of the due time.
constexpr double k_due_epsilon = 1e-6;
}

RoutineRunner::~RoutineRunner() {
    clear();
}

Routine::Handle RoutineRunner::leaf(Routine::Handle root) {
    Routine::Handle h = root;
    while (h.promise().child) h = h.promise().child;
    return h;
}

// Turns the leaf's relative wait into an absolute moment. It must run once per suspension, as a
// second call would start the wait anew.
void RoutineRunner::arm(Entry& e) {
    const RoutineWait& w = leaf(e.root).promise().wait;
    switch (w.kind) {
    case WaitKind::GameSeconds:
        e.due = Time::time() + w.amount;
        break;
    case WaitKind::RealSeconds:
        e.due = Time::real_time() + w.amount;
        break;
    case WaitKind::Frames:
    case WaitKind::None:
        // At least one frame, so next_frame(0) or a suspension that recorded no wait still resumes
        // no earlier than the next frame.
        e.frame = Time::frame_count() + std::max<std::int64_t>(1, static_cast<std::int64_t>(w.amount));
        break;
    case WaitKind::Until:
        break;
    }
}

bool RoutineRunner::ready(const Entry& e) {
    const RoutineWait& w = leaf(e.root).promise().wait;
    switch (w.kind) {
    case WaitKind::GameSeconds:
        return Time::time() + k_due_epsilon >= e.due;
    case WaitKind::RealSeconds:
        return Time::real_time() + k_due_epsilon >= e.due;
    case WaitKind::Frames:
    case WaitKind::None:
        return Time::frame_count() >= e.frame;
    case WaitKind::Until:
        return !w.until || w.until();
    }
    return true;
}

bool RoutineRunner::advance(Entry& e) {
    auto* owner = static_cast<Component*>(HandleTable::resolve(e.owner));
    // True makes the caller free the routine without running it.
    if (!owner || owner->is_destroying()) return true;
    bool finished = false;
    for (;;) {
        Routine::Handle l = leaf(e.root);
        l.resume();
        if (l.promise().error) {
            std::exception_ptr error = std::exchange(l.promise().error, nullptr);
            // The whole chain ends here: a MissingReference that escapes an awaited routine is
            // logged and never reaches the routine that awaited it.
            finished = true;
            try {
                std::rethrow_exception(error);
            } catch (const MissingReference& m) {
                Scene::report_missing(*owner, "routine", m);
            }
            break;
        }
        if (l.done()) {
            if (l == e.root) {
                finished = true;
                break;
            }
            // A routine this one awaited has ended: go on with its parent.
            Routine::Handle parent = e.root;
            while (parent.promise().child != l) parent = parent.promise().child;
            // Unlink before freeing, or leaf would follow a dead handle. The loop then resumes the
            // parent in the same pass, with no frame lost.
            parent.promise().child = {};
            l.destroy();
            continue;
        }
        if (l.promise().child) continue; // it now awaits another routine: run that one
        arm(e);
        break;
    }
    // stopped may have been set by the routine itself during resume.
    return finished || e.stopped;
}

void RoutineRunner::destroy(Entry& e) {
    // Awaited routines belong to no one else: free the chain from the innermost out.
    while (e.root) {
        Routine::Handle parent = {};
        Routine::Handle h = e.root;
        while (h.promise().child) {
            parent = h;
            h = h.promise().child;
        }
        h.destroy();
        if (parent) {
            parent.promise().child = {};
        } else {
            // The empty root marks the entry as freed, which the sweep in tick looks for.
            e.root = {};
        }
    }
}

RoutineId RoutineRunner::start(HandleId owner, Routine routine) {
    Entry e{next_id_++, owner, routine.release(), 0.0, 0, false};
    const RoutineId id = e.id;
    // The entry is not in entries_ yet, so this is how stop and stop_all find it during its first
    // run.
    in_flight_.push_back(&e);
    const bool finished = advance(e);
    in_flight_.pop_back();
    if (finished) {
        destroy(e);
    } else {
        entries_.push_back(e);
    }
    return id;
}

void RoutineRunner::stop(RoutineId id) {
    for (Entry& e : entries_) {
        if (e.id == id) e.stopped = true;
    }
    // The running entry is a copy that tick writes back over the listed one, so the flag has to be
    // set on the copy too.
    for (Entry* e : in_flight_) {
        if (e->id == id) e->stopped = true;
    }
    dirty_ = true;
}

void RoutineRunner::stop_all(HandleId owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner) e.stopped = true;
    }
    for (Entry* e : in_flight_) {
        if (e->owner == owner) e->stopped = true;
    }
    dirty_ = true;
}

void RoutineRunner::tick() {
    // Routines started during the pass lie beyond n; they have already run to their first wait.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].stopped || !entries_[i].root) {
            dirty_ = true;
            continue;
        }
        auto* owner = static_cast<Component*>(HandleTable::resolve(entries_[i].owner));
        if (!owner || owner->is_destroying()) {
            entries_[i].stopped = true;
            dirty_ = true;
            continue;
        }
        if (!ready(entries_[i])) continue;
        // Work on a copy: the routine may start others, which grows the list.
        Entry e = entries_[i];
        in_flight_.push_back(&e);
        const bool finished = advance(e);
        in_flight_.pop_back();
        entries_[i] = e;
        if (finished) {
            entries_[i].stopped = true;
            dirty_ = true;
        }
    }
    if (dirty_) {
        dirty_ = false;
        for (Entry& e : entries_) {
            if (e.stopped) destroy(e);
        }
        // Erasing waits until the loop is over, so indices stay valid throughout the pass.
        std::erase_if(entries_, [](const Entry& e) { return !e.root; });
    }
}

std::size_t RoutineRunner::size() const {
    // Leaves out stopped entries that have not been swept yet.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.root && !e.stopped; }));
}

void RoutineRunner::clear() {
    for (Entry& e : entries_) destroy(e);
    entries_.clear();
}
