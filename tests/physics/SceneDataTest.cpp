// Physics components read from a scene file keep their values and behave as built in code.
#include "PhysicsFixture.h"

#include "platform/core/SceneLoader.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/SphereCollider.h"

TEST_F(PhysicsTest, SceneFileBodiesAndCollidersLoadAndSimulate) {
    register_physics_types();
    SceneLoader loader(std::filesystem::path(MH_SOURCE_DIR) / "tests/physics/crate_scene.json", "crates", -1);
    loader.run();
    std::unique_ptr<Scene> loaded = loader.take_scene();
    ASSERT_TRUE(loaded);
    Scene& s = SceneManager::start_scene(std::move(loaded));
    GameObject* crate = s.find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* rb = crate->get_component<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 5.0f);
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
    auto* zone = s.find("Zone")->get_component<SphereCollider>();
    EXPECT_TRUE(zone->is_trigger());
    EXPECT_FLOAT_EQ(zone->radius(), 2.0f);
    steps(150);
    // The box's centre is half a metre above its object, so the object rests on the ground.
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(5, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->name(), "Pillar");
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_EQ(Physics::overlap_sphere(Vec3(0, 0.5f, 0), 0.1f, 1u << 9).size(), 1u) << "the crate, on layer 9";
}
