// The kick volume on the shipped hero: what one kick does to each kind of target, one hit per
// kick, the close moment of the kick animation, and two kicks destroying a 100-point car.
#include "HeroWorld.h"

#include "damage/DamageManager.h"
#include "flow/GamePlay.h"
#include "hero/KickImact.h"

namespace {
struct KickWorld : HeroWorld {
    KickWorld() {
        hero().transform().set_euler_angles(Vec3(0.0f, -90.0f, 0.0f)); // facing -x
        settle();
        volume = character().kickCollider.get();
    }
    /// A heavy free body sitting in the kick volume.
    GameObject& target(const std::string& tag, bool body = true, bool kinematic = false,
                       Vec3 offset = Vec3(0.0f)) {
        GameObject& car = scene().create_object(tag + " target");
        car.set_tag(tag);
        car.set_layer(11);
        car.transform().set_position(volume->transform().position() + offset);
        car.add_component<BoxCollider>().set_size(Vec3(0.3f));
        if (body) {
            Rigidbody& rb = car.add_component<Rigidbody>();
            rb.set_mass(40000.0f);
            rb.set_use_gravity(false);
            rb.set_is_kinematic(kinematic);
        }
        return car;
    }
    DamageManager& damage(GameObject& car, int hp) {
        DamageManager& d = car.add_component<DamageManager>();
        d.HP = hp;
        return d;
    }
    void kick() {
        volume->set_enabled(true); // what the motor does when the kick button is pressed
        frames(2, 0.02f);
    }
    static Vec3 velocity(GameObject& g) {
        Rigidbody* rb = g.get_component<Rigidbody>();
        return rb ? rb->velocity() : Vec3(0.0f);
    }
    BoxCollider* volume = nullptr;
};
} // namespace

TEST(KickImact, OneKickPushesCarsAlongTheHerosFacingDamagesThemAndCloses) {
    struct Case {
        const char* tag;
        bool body;
        bool kinematic;
        bool hit;
    };
    for (Case c : {Case{"TrafficCar", true, false, true}, Case{"PoliceCar", true, true, true},
                   Case{"PoliceMan", true, false, false}, Case{"TrafficCar", false, false, false}}) {
        SCOPED_TRACE(std::string(c.tag) + (c.body ? "" : " without a body") + (c.kinematic ? " parked" : ""));
        KickWorld w;
        GameObject& car = w.target(c.tag, c.body, c.kinematic);
        DamageManager& hp = w.damage(car, 100);
        w.kick();
        EXPECT_EQ(w.volume->enabled(), !c.hit) << "the volume closes after a hit, and only then";
        EXPECT_EQ(hp.hp, c.hit ? 50 : 100);
        const Vec3 v = KickWorld::velocity(car);
        if (!c.hit) {
            EXPECT_LT(glm::length(v), 0.1f) << "no push (a graze of the leg at most)";
            continue;
        }
        Rigidbody& rb = *car.get_component<Rigidbody>();
        EXPECT_FALSE(rb.is_kinematic());
        EXPECT_LT(v.x, -1.0f) << "along the hero's forward (-x)";
        EXPECT_GT(v.y, 0.0f) << "and lifted";
        EXPECT_LT(std::abs(v.z), 0.05f * std::abs(v.x));
        EXPECT_GT(glm::length(rb.angular_velocity()), 0.0f) << "and spun";
        if (c.kinematic) {
            EXPECT_TRUE(rb.use_gravity()) << "a parked police car becomes a free body";
        }
    }
}

TEST(KickImact, TheFirstCarOfAKickIsTheOnlyOneHit) {
    KickWorld w;
    GameObject& first = w.target("TrafficCar");
    DamageManager& first_hp = w.damage(first, 100);
    w.kick();
    ASSERT_FALSE(w.volume->enabled());
    // A police car reached later in the same kick finds the volume closed.
    GameObject& police = w.target("PoliceCar", true, true);
    DamageManager& police_hp = w.damage(police, 100);
    w.frames(5, 0.02f);
    EXPECT_EQ(first_hp.hp, 50);
    EXPECT_EQ(police_hp.hp, 100);
    EXPECT_TRUE(police.get_component<Rigidbody>()->is_kinematic());
}

TEST(KickImact, AVolumeThatHitNothingClosesOnlyPastTheKicksStrikingPart) {
    KickWorld w;
    w.target("PoliceMan");
    w.kick();
    ASSERT_TRUE(w.volume->enabled());
    ASSERT_TRUE(w.animator().play("KB_p_MidKickFront_R", 0, 0.46f));
    w.frame(0.01f);
    EXPECT_TRUE(w.volume->enabled());
    ASSERT_TRUE(w.animator().play("KB_p_MidKickFront_R", 0, 0.485f));
    w.frame(0.01f);
    EXPECT_FALSE(w.volume->enabled());
}

TEST(KickImact, ATrafficCarOfAHundredPointsSurvivesOneKickAndNotTwo) {
    KickWorld w;
    GameObject& car = w.target("TrafficCar");
    DamageManager& hp = w.damage(car, 100);
    GameObject& effect = w.scene().create_object("Boom");
    effect.set_active(false);
    hp.Effect = TemplateRef{"Boom", Ref<GameObject>(effect)};
    GamePlay::EnemyCount = 0;
    w.kick();
    EXPECT_EQ(hp.hp, 50);
    EXPECT_TRUE(car.active_in_hierarchy());
    // Put back into the volume for the second kick.
    car.get_component<Rigidbody>()->set_velocity(Vec3(0.0f));
    car.transform().set_position(w.volume->transform().position());
    w.frames(1, 0.02f);
    w.kick();
    EXPECT_LE(hp.hp, 0);
    EXPECT_TRUE(car.is_destroying() || !car.active_in_hierarchy());
    EXPECT_EQ(GamePlay::EnemyCount, 1);
}

TEST(KickImact, AKickedCarOfItsRealMassFliesSomeMetresAndStaysInTown) {
    // The kick's pushes are meant for one physics step; on a traffic car (1200 kg), a parked
    // police car (1300 kg) or a tank (3000 kg, a "TrafficCar" the hand can take) they would launch
    // it out of the city. The capped launch flies it a few tens of metres before it is back at the
    // height it left from: a kicked tank tumbles down the street like a car.
    for (auto [tag, mass] : {std::pair{"TrafficCar", 1200.0f}, std::pair{"PoliceCar", 1300.0f},
                             std::pair{"TrafficCar", 3000.0f}}) {
        SCOPED_TRACE(std::string(tag) + " of " + std::to_string(mass) + " kg");
        KickWorld w;
        // At the front of the volume, clear of the foot and of the ground.
        GameObject& car = w.target(tag, true, std::string(tag) == "PoliceCar", Vec3(-0.55f, 0.45f, 0.0f));
        Rigidbody& rb = *car.get_component<Rigidbody>();
        rb.set_mass(mass);
        w.kick();
        const Vec3 launch = rb.velocity();
        EXPECT_LE(std::hypot(launch.x, launch.z), KickImact::k_max_kick_speed + 0.01f);
        EXPECT_GT(std::hypot(launch.x, launch.z), 10.0f);
        EXPECT_GT(launch.y, 4.0f) << "it flies";
        // The flight, clear of the hero's legs and the ground.
        car.transform().set_position(car.transform().position() + Vec3(-3.0f, 2.0f, 0.0f));
        rb.set_velocity(launch);
        rb.set_use_gravity(true);
        const Vec3 start = car.transform().position();
        float flown = 0.0f;
        for (int i = 0; i < 400 && car.transform().position().y >= start.y; ++i) {
            w.frames(1, 0.02f);
            flown =
                std::hypot(car.transform().position().x - start.x, car.transform().position().z - start.z);
        }
        EXPECT_GT(flown, 8.0f);
        EXPECT_LT(flown, 50.0f);
    }
}
