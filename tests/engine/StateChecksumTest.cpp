// The state checksum: the same state gives the same number, in a scene built afresh too, and
// each kind of simulation state it covers changes it.
#include "platform/engine/StateChecksum.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {
// Builds a small scene whose state is known, takes its checksum, and compares that number with
// another one. Gauge supplies an int, a float and a static to cover, and World places it beside a
// parented transform and a rigid body. One test compares repeated readings and two separately
// built worlds; the other changes one thing in a new World and expects a different number. Part of
// the covered state is process-wide, so the World constructor sets it before the scene is filled.
class Gauge : public Behaviour<Gauge> {
  public:
    int level = 3;
    float pressure = 1.25f;
    static inline int alarms = 0;
    static void describe(Describe<Gauge>& d) {
        d.field("level", &Gauge::level).field("pressure", &Gauge::pressure);
    }
};

struct World {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>("Plant");
    GameObject* pipe = nullptr;
    Gauge* gauge = nullptr;
    Rigidbody* body = nullptr;
    World() {
        TypeRegistry::add<Gauge>();
        StaticRegistry::add("Gauge.alarms", &Gauge::alarms);
        // A static outlives the World that changed it. Without this line the case that sets alarms
        // to 1 would leak into worlds built later, and equal scenes could differ.
        Gauge::alarms = 0;
        Random::seed(7);
        Time::reset();
        pipe = &scene->create_object("Pipe");
        gauge = &scene->create_object("Dial", &pipe->transform()).add_component<Gauge>();
        GameObject& crate = scene->create_object("Crate");
        crate.transform().set_position(Vec3(0, 5, 0));
        body = &crate.add_component<Rigidbody>();
        crate.add_component<BoxCollider>();
        scene->begin();
        scene->extension<PhysicsWorld>();
    }
    std::uint64_t sum() const { return StateChecksum::of(*scene); }
};
} // namespace

TEST(StateChecksum, SameStateSameNumberAlsoInAFreshlyBuiltScene) {
    std::uint64_t first = 0;
    {
        // The inner block destroys this World before the next one is built, so only the number is
        // carried over.
        World w;
        first = w.sum();
        EXPECT_EQ(w.sum(), first) << "reading changes nothing";
    }
    World again; // other handles and addresses, the same state
    EXPECT_EQ(again.sum(), first);
    // A 64-bit value fills 16 hex digits, so ab12 is padded with twelve leading zeros.
    EXPECT_EQ(StateChecksum::hex(0x00ab12ull), "000000000000ab12");
}

// The changes are kept small on purpose. From 1.25 the next float towards 2 is only about
// 0.00000012 away, so a checksum that rounded its input would miss it.
TEST(StateChecksum, EachKindOfStateChangesIt) {
    struct Case {
        const char* what;
        std::function<void(World&)> change;
    } cases[] = {
        {"an int field", [](World& w) { w.gauge->level += 1; }},
        {"a float field by one step",
         [](World& w) { w.gauge->pressure = std::nextafter(w.gauge->pressure, 2.0f); }},
        {"a position by a millimetre",
         [](World& w) { w.pipe->transform().set_position(Vec3(0.001f, 0, 0)); }},
        {"a rotation", [](World& w) { w.pipe->transform().set_rotation(math::euler(0, 1, 0)); }},
        {"a scale", [](World& w) { w.pipe->transform().set_local_scale(Vec3(2.0f)); }},
        {"an object's activity", [](World& w) { w.pipe->set_active(false); }},
        {"a tag", [](World& w) { w.pipe->set_tag("Player"); }},
        {"a layer", [](World& w) { w.pipe->set_layer(4); }},
        {"a component's switch", [](World& w) { w.gauge->set_enabled(false); }},
        {"a static", [](World&) { Gauge::alarms = 1; }},
        {"the random source", [](World&) { Random::value(); }},
        {"the time scale", [](World&) { Time::set_time_scale(0.5f); }},
        {"a body's velocity", [](World& w) { w.body->set_velocity(Vec3(0, 0, 1)); }},
        {"a body's spin", [](World& w) { w.body->set_angular_velocity(Vec3(0, 1, 0)); }},
    };
    for (const Case& c : cases) {
        World w;
        const std::uint64_t before = w.sum();
        c.change(w);
        EXPECT_NE(w.sum(), before) << c.what;
        // World has no destructor that puts the clock back, so the halved time scale would
        // otherwise outlast this test.
        Time::set_time_scale(1.0f);
    }
}
