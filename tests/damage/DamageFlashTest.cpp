// The screen's edges flash red on a loss of the target's hit points, brighter for a bigger one,
// and fade.
#include "damage/DamageFlash.h"
#include "damage/DamageManager.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"

#include "tests/support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

TEST(DamageFlash, TheEdgesLightOnAHitBrighterForABiggerOneAndFade) {
    TestWorld w;
    Scene& scene = SceneManager::start_scene(std::make_unique<Scene>("flash"));
    scene.begin();
    DamageManager& hp = scene.create_object("Hero").add_component<DamageManager>();
    hp.HP = 600;
    hp.hp = 600;
    Image& top = scene.create_object("EdgeTop").add_component<Image>();
    Image& left = scene.create_object("EdgeLeft").add_component<Image>();
    top.color = Color(0.9f, 0.1f, 0.1f, 1.0f);  // the whole flash
    left.color = Color(0.9f, 0.1f, 0.1f, 0.5f); // half of it
    DamageFlash& flash = scene.create_object("Hud").add_component<DamageFlash>();
    flash.target = Ref<DamageManager>(hp);
    flash.edges = {Ref<Image>(top), Ref<Image>(left)};
    w.frame();
    EXPECT_EQ(top.color.w, 0.0f) << "nothing shows before a hit";
    EXPECT_EQ(left.color.w, 0.0f);

    hp.hp -= 30; // a light hit
    w.frame();
    EXPECT_NEAR(top.color.w, flash.least, 0.02f);
    EXPECT_FLOAT_EQ(left.color.w, top.color.w * 0.5f) << "each piece its share";
    EXPECT_FLOAT_EQ(top.color.x, 0.9f) << "only the alpha is driven";
    w.run_for_seconds(flash.fade + 0.1f);
    EXPECT_EQ(top.color.w, 0.0f) << "faded";

    hp.hp -= 300; // half the hit points at once
    w.frame();
    EXPECT_NEAR(top.color.w, flash.peak, 0.02f);
    w.run_for_seconds(flash.fade + 0.1f);
    hp.hp = 600; // healed or restarted
    w.frame();
    EXPECT_EQ(top.color.w, 0.0f);
}
