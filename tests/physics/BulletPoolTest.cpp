// Bullet's memory comes from our pool: blocks keep Bullet's alignment, a freed block is reused,
// and a warm world whose bodies keep meeting and parting steps without taking more heap.
#include "tests/physics/PhysicsFixture.h"

#include "platform/physics/BulletPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstring>

namespace {
bool aligned(const void* p, std::uintptr_t a) {
    return reinterpret_cast<std::uintptr_t>(p) % a == 0;
}

/// A body of two 1 m boxes side by side (a compound), at `position`.
Rigidbody& two_box_body(GameObject& g, GameObject& side, Vec3 position) {
    g.transform().set_position(position);
    g.add_component<BoxCollider>();
    side.transform().set_position(position + Vec3(1.5f, 0.0f, 0.0f));
    side.transform().set_parent(&g.transform(), true);
    side.add_component<BoxCollider>();
    return g.add_component<Rigidbody>();
}
} // namespace

TEST(BulletPoolTest, ClassesFitTheRequestWithLittleWaste) {
    const std::size_t sizes[] = {0,   1,   15,   16,   17,    128,      129,
                                 160, 161, 1000, 4096, 65537, 1u << 20, (1u << 24) - 1};
    std::size_t previous = 0;
    for (std::size_t n : sizes) {
        SCOPED_TRACE(n);
        const std::size_t c = BulletPool::class_size(n);
        EXPECT_GE(c, n);
        EXPECT_GE(c, previous);
        EXPECT_EQ(c % 16, 0u);
        // At most a quarter of the block (or one 16-byte step) goes unused.
        EXPECT_LE(c, std::max<std::size_t>(n + 16, n + n / 4 + 1));
        previous = c;
    }
    EXPECT_EQ(BulletPool::class_size((std::size_t{1} << 24) + 1), 0u); // served straight from the heap
}

TEST(BulletPoolTest, BulletsBlocksAreAlignedWritableAndReused) {
    struct Case {
        std::size_t size;
        int alignment;
    };
    const Case cases[] = {{1, 16}, {24, 16}, {200, 16}, {5000, 16}, {100, 64}, {(1u << 24) + 100, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* a = btAlignedAlloc(c.size, c.alignment);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(aligned(a, static_cast<std::uintptr_t>(c.alignment)));
        std::memset(a, 0xab, c.size);
        void* b = btAlignedAlloc(c.size, c.alignment);
        EXPECT_NE(a, b);
        std::memset(b, 0xcd, c.size);
        EXPECT_EQ(static_cast<unsigned char*>(a)[c.size - 1], 0xab);
        btAlignedFree(a);
        btAlignedFree(b);
    }
    // Within a class a freed block comes straight back, with no heap use.
    void* keep = btAlignedAlloc(48, 16); // something outstanding keeps the pool's memory
    void* first = btAlignedAlloc(300, 16);
    btAlignedFree(first);
    const auto before = BulletPool::stats();
    void* again = btAlignedAlloc(290, 16);
    EXPECT_EQ(again, first);
    EXPECT_EQ(BulletPool::stats().heap_refills, before.heap_refills);
    btAlignedFree(again);
    btAlignedFree(keep);
}

TEST_F(PhysicsTest, BodiesMeetingAndPartingAgainTakeNoMoreHeap) {
    // A loose two-box body and a kinematic two-box body pushed through it and pulled back, over
    // and over: each meeting makes Bullet build the pair's collision algorithms afresh.
    GameObject& a = make("Loose", Vec3(0.0f));
    GameObject& a_side = make("Loose side", Vec3(0.0f));
    Rigidbody& loose = two_box_body(a, a_side, Vec3(0.0f));
    loose.set_use_gravity(false);
    GameObject& b = make("Pusher", Vec3(0.0f));
    GameObject& b_side = make("Pusher side", Vec3(0.0f));
    Rigidbody& pusher = two_box_body(b, b_side, Vec3(0.0f, 20.0f, 0.0f));
    pusher.set_is_kinematic(true);
    const auto cycle = [&] {
        loose.set_position(Vec3(0.0f));
        loose.set_velocity(Vec3(0.0f));
        loose.set_angular_velocity(Vec3(0.0f));
        pusher.set_position(Vec3(0.5f, 0.6f, 0.0f));
        steps(3);
        pusher.set_position(Vec3(0.0f, 20.0f, 0.0f));
        steps(3);
    };
    cycle();
    cycle();
    const auto warm = BulletPool::stats();
    for (int i = 0; i < 200; ++i) cycle(); // more blocks than a refill brings
    const auto after = BulletPool::stats();
    EXPECT_GT(after.hand_outs, warm.hand_outs) << "the meetings should have made Bullet allocate";
    EXPECT_EQ(after.heap_refills, warm.heap_refills) << after.hand_outs - warm.hand_outs;
}

TEST(BulletPoolTest, MemoryGoesBackOnceNoWorldLives) {
    // Bullet's one shared fixed body (the other end of a joint fixed to the world) keeps the
    // blocks of its joint list for the whole process: when joint tests ran first in this process
    // those blocks are still out, and the pool rightly keeps its memory.
    const auto before = BulletPool::stats().outstanding;
    {
        Engine engine;
        Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("pool"));
        GameObject& g = scene.create_object("Cube");
        g.add_component<BoxCollider>();
        g.add_component<Rigidbody>();
        for (int i = 0; i < 3; ++i) engine.frame(0.02f);
        EXPECT_GT(BulletPool::stats().held_bytes, 0);
    }
    EXPECT_EQ(BulletPool::stats().outstanding, before) << "every block the world took came back";
    if (before == 0) {
        EXPECT_EQ(BulletPool::stats().held_bytes, 0);
    }
}
