// The burning wreck a tank or car leaves comes to lie on what is straight below where it died.
#include "tests/support/CombatWorld.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

TEST(SettleOnGround, ATanksWreckLiesOnTheSurfaceBelowWhereItDied) {
    struct Case {
        const char* where;
        Vec3 died_at;
        float lies_at; // the wreck's height after it appeared
    };
    const Case cases[] = {
        {"on the street", Vec3(0, 0, 0), 0.0f},
        {"kicked up over the street", Vec3(0, 4.5f, 0), 0.0f},
        {"held high over the street", Vec3(0, 60.0f, 0), 0.0f},
        {"over a wreck pile", Vec3(20, 5.0f, 0), 1.8f},
        {"half inside the pile (static wrecks may overlap)", Vec3(20, 1.0f, 0), 0.0f},
        {"over a car (a body: looked past)", Vec3(-20, 4.0f, 0), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CombatWorld w;
        GameObject& street = w.object("Street", Vec3(0, -0.5f, 0));
        street.set_layer(8);
        street.add_component<BoxCollider>().set_size(Vec3(100, 1, 100));
        // An earlier wreck's box: static, 1.8 m high, on the default layer.
        w.object("Pile", Vec3(20, 0.9f, 0)).add_component<BoxCollider>().set_size(Vec3(3.6f, 1.8f, 6.4f));
        // A parked car's part on the default layer, kinematic like a traffic car's loose parts.
        GameObject& part = w.object("Car part", Vec3(-20, 1.0f, 0));
        part.add_component<BoxCollider>().set_size(Vec3(1.8f, 1.4f, 4.4f));
        part.add_component<Rigidbody>().set_is_kinematic(true);
        w.frames(1);
        LoadReport report;
        GameObject* death = TemplateLibrary::get("TankDeath", report);
        ASSERT_NE(death, nullptr) << report.text();
        GameObject& effect = w.scene().instantiate(*death, c.died_at, math::identity());
        w.frames(2);
        const Transform* wreck = effect.transform().find("Wreck");
        ASSERT_NE(wreck, nullptr);
        EXPECT_NEAR(wreck->position().y, c.lies_at, 0.02f);
        EXPECT_NEAR(wreck->position().x, c.died_at.x, 1e-4f);
    }
}
