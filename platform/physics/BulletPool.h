// Bullet's memory, kept in size-class free lists: a pair of touching compounds makes Bullet build
// (and later drop) a little cache of collision algorithms and hash maps; with the pool those blocks
// come back to a free list and the next pair reuses them, so a warm world steps without the heap.
#pragma once

#include <cstddef>
#include <cstdint>

/// Installed as Bullet's aligned allocator before any Bullet object exists (a static initialiser of
/// this file, and again by every physics world, which is a no-op after the first time). Blocks are
/// 16-byte aligned like Bullet's own; each carries a small header with its size class. Freed blocks
/// go to their class's list and stay there while a world lives; once no world lives and every block
/// is back, the pool gives its memory back to the heap.
class BulletPool {
  public:
    /// What the pool has done since the program started (all counts, none reset).
    struct Stats {
        std::int64_t heap_refills = 0; ///< times the pool took memory from the heap
        std::int64_t hand_outs = 0;    ///< blocks handed to Bullet (refills included)
        std::int64_t outstanding = 0;  ///< blocks Bullet holds now
        std::int64_t held_bytes = 0;   ///< heap memory the pool holds now, bytes
    };

    /// Routes Bullet's allocations through the pool (idempotent).
    static void install();
    /// A physics world was created / destroyed: memory is given back only while no world lives.
    static void world_created();
    static void world_destroyed();

    static Stats stats();

    /// The allocator itself, as Bullet calls it (public so tests can drive it directly).
    static void* allocate(std::size_t size, int alignment);
    static void release(void* block);

    /// The usable size of the class a request of `size` bytes lands in (0: too big for a class,
    /// served straight from the heap and returned to it when freed).
    static std::size_t class_size(std::size_t size);
};
