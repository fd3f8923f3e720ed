// Police cars, policemen and robots come from pools: one put out of play goes back, made as its
// template has it, and comes back as a later spawn that plays like a fresh clone. Each test lives
// through a first life that leaves every kind of mark (hits, death, a loose body, a kick, guns
// fired, a changed target) and compares what the reused copy shows with what the fresh one showed.
#include "tests/enemies/PoliceWorld.h"

#include "enemies/HumanoidAI.h"
#include "enemies/RobotAI.h"
#include "enemies/TransformableAISpawner.h"
#include "hero/MyThirdPersonCharacter.h"
#include "platform/core/Random.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/Launcher.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/physics/Rigidbody.h"

#include <sstream>

namespace {
/// Named observations of one object, compared line by line between a fresh and a reused copy.
using Seen = std::vector<std::pair<std::string, std::string>>;

template <class T> std::string text(const T& v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

void expect_same(const Seen& fresh, const Seen& reused) {
    ASSERT_EQ(fresh.size(), reused.size());
    for (std::size_t i = 0; i < fresh.size(); ++i)
        EXPECT_EQ(fresh[i].second, reused[i].second) << fresh[i].first << " differs from a fresh copy's";
}

void body_and_layer(Seen& s, const GameObject& g) {
    s.emplace_back("layer", text(g.layer()));
    if (const Rigidbody* b = g.get_component<Rigidbody>()) {
        s.emplace_back("mass", text(b->mass()));
        s.emplace_back("kinematic", text(b->is_kinematic()));
        s.emplace_back("gravity", text(b->use_gravity()));
        s.emplace_back("speed", text(glm::length(b->velocity())));
    }
}

void switches(Seen& s, const GameObject& g) {
    for (const auto& c : g.components()) s.emplace_back(c->type_name() + " on", text(c->enabled()));
}

void guns(Seen& s, const std::vector<Ref<GameObject>>& weapons) {
    for (const Ref<GameObject>& w : weapons) {
        const GameObject& gun = *w;
        const Launcher& l = *gun.get_component<Launcher>();
        s.emplace_back(gun.name() + " shown", text(gun.active_self()));
        s.emplace_back(gun.name() + " ammo", text(l.Ammo));
        s.emplace_back(gun.name() + " fired", text(l.last_shot_time() >= 0.0));
        s.emplace_back(gun.name() + " aim",
                       text(glm::degrees(glm::eulerAngles(gun.transform().local_rotation())).x));
    }
}

/// The dispatcher with the shipped car in a one-car pool; cars are dropped 3 m from the hero.
struct PoliceDispatch {
    PoliceWorld p;
    KitPool& pool = p.w.scene().extension<KitPool>();

    PoliceDispatch() {
        p.hero->add_component<MyThirdPersonCharacter>().set_enabled(false); // a living form to fire at
        p.spawner->RobotAITemplates = {
            TemplateRef{"PoliceAICar", Ref<GameObject>(PoliceWorld::shipped("PoliceAICar"))}};
        p.spawner->SpawnPoints = {p.w.object("Drop", Vec3(0, 0, 17))};
        p.spawner->MinDist = 1.0f;
        p.spawner->MaxDist = 50.0f;
        p.spawner->SpawnCount = 0; // the test drops the cars itself
        p.spawner->PoolSize = 1;
        p.w.frames(1);
    }
    PoliceCar& drop() {
        p.spawner->SpawnAI();
        return *p.spawner->LastSpawnedAI->get_component<PoliceCar>();
    }
    Seen car_seen(const PoliceCar& car) const {
        const GameObject& g = car.game_object();
        Seen s;
        s.emplace_back("active", text(g.active_self()));
        switches(s, g);
        body_and_layer(s, g);
        s.emplace_back("target is hero", text(car.Target.try_get() == p.hero));
        s.emplace_back("spawner", text(car.PAIS.try_get() == p.spawner));
        s.emplace_back("stopped", text(car.StopThisNonsense));
        s.emplace_back("reached", text(car.ReachedOnce));
        s.emplace_back("prev", text(car.PrevPos.z));
        s.emplace_back("hp", text(g.get_component<DamageManager>()->hp));
        s.emplace_back("dot", text(g.get_component<MinimapMarker>()->shown()));
        s.emplace_back("door", g.get_component<Animator>()->get_current_state_info(0).full_path());
        s.emplace_back("listed", text(std::count(p.spawner->PoliceCarAIs.begin(),
                                                 p.spawner->PoliceCarAIs.end(), car.self())));
        return s;
    }
    Seen man_seen(const PoliceManAI& ai) const {
        const GameObject& g = ai.game_object();
        Seen s;
        s.emplace_back("active", text(g.active_self()));
        switches(s, g);
        body_and_layer(s, g);
        const PoliceManKickStart& out = *g.get_component<PoliceManKickStart>();
        s.emplace_back("hand-over target is hero", text(out.Target.try_get() == p.hero));
        s.emplace_back("target", text(ai.Target.try_get() ? ai.Target->name() : "none"));
        s.emplace_back("spawner", text(ai.PAIS.try_get() == p.spawner));
        s.emplace_back("dead", text(ai.dead));
        s.emplace_back("shoot", text(ai.shoot));
        s.emplace_back("offset", text(ai.TargetOffsetToUse.y));
        s.emplace_back("hp", text(g.get_component<DamageManager>()->hp));
        const AnimatorStateInfo state = g.get_component<Animator>()->get_current_state_info(0);
        s.emplace_back("state", state.full_path());
        s.emplace_back("state time", text(state.normalized_time));
        guns(s, ai.WeaponLists);
        return s;
    }
};
} // namespace

TEST(PolicePool, AReusedPolicemanGetsOutAndFightsLikeAFreshOne) {
    PoliceDispatch d;
    PoliceCar& first_car = d.drop();
    d.p.w.frames(2); // arrived and still: he is out
    ASSERT_EQ(d.p.spawner->PoliceManAIs.size(), 1u);
    PoliceManAI& man = *d.p.spawner->PoliceManAIs[0];
    ASSERT_TRUE(d.pool.owns(man.game_object())) << "a pooled car's policeman comes from the pool";
    EXPECT_EQ(man.get_component<PoliceManKickStart>()->OriginCar.try_get(), &first_car);
    const Seen fresh = d.man_seen(man);

    // His first life: out, firing with a limited gun, shot down, loose, gone.
    d.p.w.frames_until([&] { return !man.get_component<PoliceManKickStart>()->enabled(); }, 400);
    ASSERT_TRUE(man.enabled());
    Launcher& rifle = *man.WeaponLists[0]->get_component<Launcher>();
    rifle.Ammo = 3;
    d.p.w.frames_until([&] { return rifle.Ammo == 0; }, 600);
    ASSERT_EQ(rifle.Ammo, 0) << "he fired";
    man.TargetOffsetToUse = Vec3(0, 9, 0);
    man.get_component<DamageManager>()->ApplyDamage(100);
    d.p.w.seconds(3.2);
    ASSERT_FALSE(man.get_component<Rigidbody>()->is_kinematic()) << "a loose body";
    d.p.w.seconds(3.0);
    EXPECT_FALSE(man.game_object().active_self()) << "gone 6 s after his death";
    EXPECT_TRUE(d.p.spawner->PoliceManAIs.empty());

    // The next car lets out the same man, as he was when new.
    const PoliceCar& second_car = d.drop();
    d.p.w.frames(2);
    ASSERT_EQ(d.p.spawner->PoliceManAIs.size(), 1u);
    ASSERT_EQ(d.p.spawner->PoliceManAIs[0].try_get(), &man) << "no new clone";
    EXPECT_EQ(man.get_component<PoliceManKickStart>()->OriginCar.try_get(), &second_car);
    expect_same(fresh, d.man_seen(man));

    // And he plays his part again: out, hit points full, firing.
    d.p.w.frames_until([&] { return !man.get_component<PoliceManKickStart>()->enabled(); }, 400);
    EXPECT_TRUE(man.enabled());
    EXPECT_EQ(man.Target.try_get(), d.p.hero);
    EXPECT_EQ(man.get_component<DamageManager>()->hp, 100);
    d.p.w.frames_until([&] { return rifle.last_shot_time() >= 0.0; }, 600);
    EXPECT_GE(rifle.last_shot_time(), 0.0) << "his gun fires in his new life";
}

TEST(PolicePool, TheFirstCarItsManAndHisFireTakeOnlyCopiesMadeAtLevelStart) {
    PoliceWorld p;
    p.hero->add_component<MyThirdPersonCharacter>().set_enabled(false);
    p.spawner->RobotAITemplates = {
        TemplateRef{"PoliceAICar", Ref<GameObject>(PoliceWorld::shipped("PoliceAICar"))}};
    p.spawner->SpawnPoints = {p.w.object("Drop", Vec3(0, 0, 17))};
    p.spawner->MinDist = 1.0f;
    p.spawner->MaxDist = 50.0f;
    p.spawner->PoolSize = 1;
    KitPool& pool = p.w.scene().extension<KitPool>();
    const Random::State numbers = Random::state();
    p.w.frames(1);
    EXPECT_EQ(Random::state(), numbers) << "making the pool draws none of the game's random numbers";
    const std::size_t made = pool.created();
    ASSERT_GT(made, 0u);

    p.spawner->SpawnAI();
    p.w.frames(2);
    ASSERT_EQ(p.spawner->PoliceManAIs.size(), 1u);
    PoliceManAI& man = *p.spawner->PoliceManAIs[0];
    p.w.frames_until([&] { return !man.get_component<PoliceManKickStart>()->enabled(); }, 400);
    Launcher& rifle = *man.WeaponLists[0]->get_component<Launcher>();
    rifle.Ammo = 6;
    p.w.frames_until([&] { return rifle.Ammo == 0; }, 900);
    ASSERT_EQ(rifle.Ammo, 0) << "he fired his volley";
    EXPECT_EQ(pool.created(), made) << "no clone was made in play";
}

TEST(PolicePool, AWreckedCarComesBackWholeAsALaterSpawnAndAParkedOneStays) {
    PoliceDispatch d;
    PoliceCar& car = d.drop();
    const Seen fresh = d.car_seen(car);
    GameObject& body = car.game_object();

    // Parked with its policeman out: it stays in play, so the next car is a new one.
    d.p.w.frames(2);
    d.p.w.frames(1);
    EXPECT_FALSE(car.enabled());
    EXPECT_FALSE(body.get_component<NavMeshAgent>()->enabled());
    EXPECT_TRUE(body.active_self());
    d.p.w.seconds(PoliceAISpawner::k_reclaim_after + 1.0);
    PoliceCar& other = d.drop();
    EXPECT_NE(&other, &car) << "a parked car is still in play";

    // Kicked loose, then wrecked: switched off, and after the wait back in the pool.
    Rigidbody& rb = *body.get_component<Rigidbody>();
    rb.set_is_kinematic(false);
    rb.set_use_gravity(true);
    rb.set_velocity(Vec3(0, 3, 8));
    body.get_component<DamageManager>()->ApplyDamage(100);
    ASSERT_FALSE(body.active_self());
    d.p.w.seconds(PoliceAISpawner::k_reclaim_after * 0.5);
    EXPECT_FALSE(rb.is_kinematic()) << "left as it is: whoever switched it off may still bring it back";
    d.p.w.seconds(PoliceAISpawner::k_reclaim_after * 0.5 + 0.2);

    // The next spawn is that car, as it was when new; it drives up and lets a man out again.
    PoliceCar& again = d.drop();
    ASSERT_EQ(&again, &car) << "no new clone";
    expect_same(fresh, d.car_seen(car));
    d.p.w.frames(2);
    EXPECT_TRUE(car.StopThisNonsense);
    EXPECT_EQ(d.p.spawner->PoliceManAIs.size(), 3u) << "one policeman for each car's stop";
}

namespace {
/// The robot spawner with the shipped robot in a one-robot pool, dropping robots `drop_at` m from
/// the hero (inside 30 m they unfold at once).
struct RobotDrops {
    PoliceWorld p; // the shipped content and a hero
    TransformableAISpawner* spawner = nullptr;
    KitPool& pool = p.w.scene().extension<KitPool>();

    explicit RobotDrops(float drop_at) {
        p.hero->add_component<MyThirdPersonCharacter>().set_enabled(false); // a living form to fire at
        spawner = &p.w.object("Robots").add_component<TransformableAISpawner>();
        spawner->Target = *p.hero;
        spawner->RobotAITemplate = TemplateRef{"RobotCar", Ref<GameObject>(PoliceWorld::shipped("RobotCar"))};
        spawner->SpawnPoints = {p.w.object("Drop", p.hero->transform().position() + Vec3(drop_at, 0, 0))};
        spawner->MinDist = 1.0f;
        spawner->MaxDist = 100.0f;
        spawner->SpawnDelay = 1e6f; // the test drops them itself
        spawner->PoolSize = 1;
        p.w.frames(1);
    }
    RobotAI& drop() {
        spawner->SpawnAI();
        return *spawner->LastSpawnedAI->get_component<RobotAI>();
    }
    HumanoidAI& fighter(const RobotAI& ai) const { return *ai.HumanoidAI->get_component<HumanoidAI>(); }
    Seen seen(const RobotAI& ai) const {
        const GameObject& g = ai.game_object();
        Seen s;
        s.emplace_back("active", text(g.active_self()));
        switches(s, g);
        body_and_layer(s, g);
        s.emplace_back("form", text(static_cast<int>(ai.TransformState)));
        s.emplace_back("last form", text(static_cast<int>(ai.LastTransformState)));
        s.emplace_back("target", text(ai.Target.try_get() ? ai.Target->name() : "none"));
        s.emplace_back("dead", text(ai.dead));
        s.emplace_back("car shown", text(ai.TransformableBot->active_self()));
        s.emplace_back("robot shown", text(ai.HumanoidAI->active_self()));
        s.emplace_back("turns itself", text(!g.get_component<NavMeshAgent>()->update_rotation));
        const DamageManager& damage = *g.get_component<DamageManager>();
        s.emplace_back("hp", text(damage.hp));
        s.emplace_back("death effect", text(static_cast<bool>(damage.Effect)));
        s.emplace_back("destroyed by death", text(damage.CanDestroy));
        s.emplace_back("dot", text(g.get_component<MinimapMarker>()->shown()));
        s.emplace_back("car state", ai.TransformableBotAnim->get_current_state_info(0).full_path());
        const HumanoidAI& f = fighter(ai);
        s.emplace_back("fighter shoot", text(f.shoot));
        guns(s, f.WeaponLists);
        return s;
    }
};
} // namespace

TEST(RobotPool, ARobotDeadInEitherFormComesBackAsALaterSpawnLikeAFreshOne) {
    enum class Death { InCarForm, InRobotForm };
    for (const Death death : {Death::InCarForm, Death::InRobotForm}) {
        SCOPED_TRACE(death == Death::InCarForm ? "car form" : "robot form");
        RobotDrops d(death == Death::InCarForm ? 60.0f : 25.0f);
        RobotAI& ai = d.drop();
        ASSERT_TRUE(d.pool.owns(ai.game_object()));
        const Seen fresh = d.seen(ai);
        DamageManager& damage = *ai.get_component<DamageManager>();

        if (death == Death::InCarForm) {
            damage.ApplyDamage(damage.HP);
            EXPECT_FALSE(ai.game_object().active_self()) << "gone at once, its effect in its place";
            d.p.w.seconds(RobotAI::k_car_remove_delay + 0.2);
        } else {
            // Unfolded and firing, then shot down: the death animation, a loose body, gone.
            d.p.w.frames_until([&] { return d.fighter(ai).shoot; }, 900);
            ASSERT_TRUE(d.fighter(ai).shoot);
            d.p.w.seconds(0.5);
            damage.ApplyDamage(damage.HP);
            d.p.w.seconds(RobotAI::k_disappear_delay + 0.2);
            ASSERT_FALSE(ai.get_component<Rigidbody>()->is_kinematic()) << "a loose body";
            d.p.w.seconds(RobotAI::k_body_life);
        }
        ASSERT_FALSE(ai.game_object().active_self()) << "gone";

        // The next robot is the same one, made new; it chases the spawner's present target.
        GameObject& decoy = d.p.w.object("Decoy", d.p.hero->transform().position());
        d.spawner->Target = decoy;
        RobotAI& again = d.drop();
        ASSERT_EQ(&again, &ai) << "no new clone";
        EXPECT_EQ(ai.Target.try_get(), &decoy);
        ai.Target = *d.p.hero; // compared with the fresh one's
        expect_same(fresh, d.seen(ai));

        // It unfolds and fires at its new target like a fresh robot.
        ai.Target = decoy;
        d.p.hero->transform().set_position(d.p.hero->transform().position() + Vec3(0, 0, 5));
        decoy.transform().set_position(ai.transform().position() + Vec3(10, 0, 0));
        decoy.add_component<MyThirdPersonCharacter>().set_enabled(false);
        d.p.w.frames_until([&] { return ai.HumanoidAI->active_self(); }, 900);
        ASSERT_TRUE(ai.HumanoidAI->active_self());
        EXPECT_EQ(d.fighter(ai).Target.try_get(), &decoy) << "the model takes this life's target";
        EXPECT_FALSE(ai.dead);
    }
}
