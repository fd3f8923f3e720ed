// The ragdoll test aid: the character's bodies are held kinematic from its start, and the space
// key drops it as a ragdoll for good, its animation controller switched off.
#include "damage/RagdollScript.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualInput.h"
#include "platform/kits/RagdollGetUp.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

// Spawns the ragdoll template on a box whose top lies at y = 0 (centre -0.5, height 1), so hip
// heights read as heights above ground. One body is made non-kinematic before the script is added,
// so the first loop can pass only if something turns it back within the 30 frames. The emptiness
// assert must come first, since back() on an empty vector is undefined and the loops would pass
// without checking anything. Space is down for a single frame, after which each body must be
// dynamic; three seconds later the hips, first near 2.1, must be below 1.2 with the Animator still
// off.
TEST(RagdollScript, HeldKinematicUntilSpaceDropsItForGood) {
    TestWorld w;
    w.add_system<InputSystem>(false);
    Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("aid"));
    scene.begin();
    GameObject& ground = scene.create_object("Ground");
    ground.transform().set_position(Vec3(0, -0.5f, 0));
    ground.add_component<BoxCollider>().set_size(Vec3(50, 1, 50));
    LoadReport report;
    GameObject* proto = TemplateLibrary::get("HeroRagdoll", report);
    ASSERT_NE(proto, nullptr) << report.text();
    GameObject& g = scene.instantiate(*proto, Vec3(0.0f), math::identity());
    const std::vector<Rigidbody*> parts = g.get_components_in_children<Rigidbody>(true);
    ASSERT_FALSE(parts.empty());
    parts.back()->set_is_kinematic(false);
    g.add_component<RagdollScript>();
    w.frames(30);
    for (Rigidbody* b : parts) EXPECT_TRUE(b->is_kinematic()) << b->name();
    Rigidbody& hips = *g.get_component<RagdollGetUp>()->hips;
    EXPECT_NEAR(hips.transform().position().y, 2.1f, 0.05f);

    VirtualInput::set_key("space", true);
    w.frame();
    VirtualInput::set_key("space", false);
    for (Rigidbody* b : parts) EXPECT_FALSE(b->is_kinematic()) << b->name();
    EXPECT_FALSE(g.get_component<Animator>()->enabled());
    w.run_for_seconds(3.0f);
    EXPECT_LT(hips.transform().position().y, 1.2f) << "lying, and nothing gets it up";
    EXPECT_FALSE(g.get_component<Animator>()->enabled());
}
