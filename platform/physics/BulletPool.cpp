#include "platform/physics/BulletPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define MH_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define MH_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define MH_POISON(p, n) ((void)(p), (void)(n))
#define MH_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
// Every block starts on this boundary, as Bullet's own allocator gives it.
constexpr std::size_t k_align = 16;
// Sizes up to 128 bytes go in 16-byte steps; above that four classes per power of two (at most a
// quarter wasted), up to 16 MiB. Bigger requests go straight to the heap.
constexpr int k_small_classes = 8;
constexpr int k_first_power = 7;
constexpr int k_last_power = 23;
constexpr int k_classes = k_small_classes + (k_last_power - k_first_power + 1) * 4;
constexpr std::uint32_t k_direct = 0xffffffffu;
// A refill takes at least this much from the heap (several blocks of a small class at once).
constexpr std::size_t k_slab_bytes = 32 * 1024;
constexpr std::uint32_t k_live = 0x4c495645u; // header tags: handed out / on a free list
constexpr std::uint32_t k_free = 0x46524545u;

/// Sits just before each block Bullet sees. `next` links free blocks of a class (for a block
/// served straight from the heap it holds the heap pointer instead).
struct alignas(k_align) Header {
    void* next = nullptr;
    std::uint32_t cls = 0;
    std::uint32_t tag = 0;
};
static_assert(sizeof(Header) == k_align);

/// A piece of heap memory the pool carved into blocks; slabs are chained so they can be returned.
struct alignas(k_align) Slab {
    Slab* next = nullptr;
    std::size_t bytes = 0;
};
static_assert(sizeof(Slab) == k_align);

/// Bullet steps on one thread, but worlds may be built or queried elsewhere: a spin lock costs
/// two uncontended atomic operations per call.
class SpinLock {
  public:
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire)) {
        }
    }
    void unlock() { flag_.clear(std::memory_order_release); }

  private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

struct PoolState {
    SpinLock lock;
    std::array<Header*, k_classes> free{};
    Slab* slabs = nullptr;
    int worlds = 0;
    BulletPool::Stats stats;
};

PoolState& state() {
    static PoolState s;
    return s;
}

struct Guard {
    explicit Guard(SpinLock& l) : lock(l) { lock.lock(); }
    ~Guard() { lock.unlock(); }
    SpinLock& lock;
};

int class_of(std::size_t size) {
    if (size == 0) size = 1;
    if (size <= 128) return static_cast<int>((size + 15) / 16) - 1;
    const int power = static_cast<int>(std::bit_width(size - 1)) - 1; // 2^power < size <= 2^(power+1)
    if (power > k_last_power) return -1;
    const std::size_t base = std::size_t{1} << power;
    const std::size_t step = base >> 2;
    const auto k = static_cast<int>((size - base + step - 1) / step); // 1..4
    return k_small_classes + (power - k_first_power) * 4 + k - 1;
}

std::size_t size_of(int cls) {
    if (cls < k_small_classes) return static_cast<std::size_t>(cls + 1) * 16;
    const int j = cls - k_small_classes;
    const std::size_t base = std::size_t{1} << (k_first_power + j / 4);
    return base + static_cast<std::size_t>(j % 4 + 1) * (base >> 2);
}

[[noreturn]] void fail(const char* what, const void* block) {
    std::fprintf(stderr, "BulletPool: %s (%p)\n", what, block);
    std::abort();
}

void* user_of(Header* h) {
    return reinterpret_cast<char*>(h) + sizeof(Header);
}

Header* header_of(void* block) {
    return reinterpret_cast<Header*>(static_cast<char*>(block) - sizeof(Header));
}

/// Takes a slab from the heap and threads its blocks onto the class's free list.
bool refill(PoolState& s, int cls) {
    const std::size_t size = size_of(cls);
    const std::size_t stride = sizeof(Header) + size;
    const std::size_t count = stride >= k_slab_bytes ? 1 : k_slab_bytes / stride;
    const std::size_t bytes = sizeof(Slab) + count * stride;
    void* memory = std::aligned_alloc(k_align, bytes);
    if (!memory) return false;
    ++s.stats.heap_refills;
    s.stats.held_bytes += static_cast<std::int64_t>(bytes);
    auto* slab = new (memory) Slab{s.slabs, bytes};
    s.slabs = slab;
    char* at = reinterpret_cast<char*>(slab) + sizeof(Slab);
    for (std::size_t i = 0; i < count; ++i, at += stride) {
        auto* h = new (at) Header{s.free[cls], static_cast<std::uint32_t>(cls), k_free};
        MH_POISON(user_of(h), size);
        s.free[cls] = h;
    }
    return true;
}

/// Gives every slab back to the heap; only called when no block is handed out.
void trim(PoolState& s) {
    while (Slab* slab = s.slabs) {
        s.slabs = slab->next;
        MH_UNPOISON(slab, slab->bytes);
        std::free(slab);
    }
    s.free.fill(nullptr);
    s.stats.held_bytes = 0;
}

void* direct_allocate(PoolState& s, std::size_t size, std::size_t alignment) {
    const std::size_t offset = alignment > sizeof(Header) ? alignment : sizeof(Header);
    const std::size_t bytes = (offset + size + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(alignment, bytes);
    if (!memory) return nullptr;
    ++s.stats.heap_refills;
    void* block = static_cast<char*>(memory) + offset;
    new (header_of(block)) Header{memory, k_direct, k_live};
    return block;
}

void* bullet_alloc(std::size_t size, int alignment) {
    return BulletPool::allocate(size, alignment);
}

void bullet_free(void* block) {
    BulletPool::release(block);
}

// Before main, so no Bullet object can exist yet that the pool did not hand out.
const bool k_installed_at_start = (BulletPool::install(), true);
} // namespace

void BulletPool::install() {
    static const bool once = [] {
        btAlignedAllocSetCustomAligned(bullet_alloc, bullet_free);
        return true;
    }();
    (void)once;
    (void)k_installed_at_start;
}

void BulletPool::world_created() {
    PoolState& s = state();
    Guard g(s.lock);
    ++s.worlds;
}

void BulletPool::world_destroyed() {
    PoolState& s = state();
    Guard g(s.lock);
    if (s.worlds > 0) --s.worlds;
    if (s.worlds == 0 && s.stats.outstanding == 0) trim(s);
}

BulletPool::Stats BulletPool::stats() {
    PoolState& s = state();
    Guard g(s.lock);
    return s.stats;
}

std::size_t BulletPool::class_size(std::size_t size) {
    const int cls = class_of(size);
    return cls < 0 ? 0 : size_of(cls);
}

void* BulletPool::allocate(std::size_t size, int alignment) {
    PoolState& s = state();
    Guard g(s.lock);
    const int cls = class_of(size);
    void* block = nullptr;
    if (cls < 0 || static_cast<std::size_t>(alignment) > k_align) {
        block = direct_allocate(s, size, static_cast<std::size_t>(alignment) > k_align ? alignment : k_align);
    } else if (s.free[cls] || refill(s, cls)) {
        Header* h = s.free[cls];
        s.free[cls] = static_cast<Header*>(h->next);
        h->next = nullptr;
        h->tag = k_live;
        block = user_of(h);
        MH_UNPOISON(block, size_of(cls));
    }
    if (!block) return nullptr;
    ++s.stats.hand_outs;
    ++s.stats.outstanding;
    return block;
}

void BulletPool::release(void* block) {
    if (!block) return;
    PoolState& s = state();
    Guard g(s.lock);
    Header* h = header_of(block);
    if (h->tag == k_free) fail("block freed twice", block);
    if (h->tag != k_live) fail("block not from the pool", block);
    --s.stats.outstanding;
    if (h->cls == k_direct) {
        h->tag = 0;
        std::free(h->next);
    } else {
        MH_POISON(block, size_of(static_cast<int>(h->cls)));
        h->tag = k_free;
        h->next = s.free[h->cls];
        s.free[h->cls] = h;
    }
    if (s.worlds == 0 && s.stats.outstanding == 0) trim(s);
}
