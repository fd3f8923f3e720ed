// Hit points, the bar, the death count and the death that fits each kind of object.
#include "tests/support/CombatWorld.h"

#include "damage/DeathRoutine.h"
#include "damage/HeroEffect.h"
#include "damage/WreckLimit.h"
#include "enemies/TankSpawner.h"
#include "platform/kits/CarController.h"
#include "platform/kits/CarControls.h"
#include "platform/kits/KitPool.h"
#include "platform/kits/MinimapMarker.h"
#include "platform/ui/Image.h"

#include <climits>
#include <cmath>

namespace {
// Shared log of the die routines that ran, in order. It outlives a single test, so SetUp clears
// it, and the table test clears it again before each row.
std::vector<std::string> die_calls;

/// Stand-ins for controllers that die by their own routine (the damage model runs it through
/// DeathRoutine). A robot in car form stores its car-form effect and calls Dead back.
class RobotAI : public Behaviour<RobotAI>, public DeathRoutine {
  public:
    // The damage model's way in. It forwards to Die, which may call back into the damage model
    // before it returns.
    void run_death() override { Die(); }
    // Empty by default. Die then only records its name and the object stays active, which is what
    // the plain robot rows rely on.
    TemplateRef car_form_effect;
    // With a car-form effect this re-enters the death: Die stores the effect and calls Dead again.
    // The second pass ends because Effect is now set and the effect row is chosen ahead of any die
    // routine, so Die is not reached twice. Storing the effect after the call, or not at all,
    // would send Dead straight back here.
    void Die() {
        die_calls.push_back("RobotAI");
        if (car_form_effect) {
            DamageManager* d = get_component<DamageManager>();
            d->Effect = car_form_effect;
            d->Dead();
        }
    }
    static void describe(Describe<RobotAI>& d) { d.method("Die", &RobotAI::Die); }
};
// Only records its name and leaves the object alone, so a victim that dies this way is still
// active afterwards.
class DragonController : public Behaviour<DragonController>, public DeathRoutine {
  public:
    void run_death() override { Die(); }
    void Die() { die_calls.push_back("DragonController"); }
    static void describe(Describe<DragonController>& d) { d.method("Die", &DragonController::Die); }
};
class PoliceManAI : public Behaviour<PoliceManAI>, public DeathRoutine {
  public:
    void run_death() override { Die(); }
    void Die() { die_calls.push_back("PoliceManAI"); }
    static void describe(Describe<PoliceManAI>& d) { d.method("Die", &PoliceManAI::Die); }
};

// Builds a level with a game manager, a tank spawner on the object tagged "GamePlay", and an
// inactive effect template. Tests add their own victims and read the outcome from die_calls,
// GamePlay::EnemyCount, the log and the scene's objects.
class DamageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        die_calls.clear();
        TypeRegistry::add<RobotAI>();
        TypeRegistry::add<DragonController>();
        TypeRegistry::add<PoliceManAI>();
        manager_ = &w.object("GameController").add_component<GameManager>();
        level_ = &w.object("Level");
        // The spawner's object is looked up by this tag when something dies; without it the death
        // is not handed over and a warning is logged.
        level_->set_tag("GamePlay");
        spawner_ = &level_->add_component<TankSpawner>();
        spawner_->Target = w.object("Hero", Vec3(0, 0, 0));
        spawner_->MinDist = 10;
        spawner_->MaxDist = 50;
        // The single spawn point is 30 units from the hero, inside the 10 to 50 range set above,
        // so a handed-over object has exactly one place to go: (30, 0, 0).
        spawner_->SpawnPoints = {Ref<GameObject>(w.object("Far", Vec3(30, 0, 0)))};
        spawner_->transformpoint = w.object("Back", Vec3(0, 0, 40));
        effect_ = &w.object("Blast");
        // Inactive, so the template itself does not act in the scene; a clone made by a death is a
        // separate object named "Blast(Clone)".
        effect_->set_active(false);
        // A yaw of 90 differs from the 30 given to victims in the table test, so a clone's yaw
        // tells whose rotation it took.
        effect_->transform().set_rotation(math::euler(Vec3(0, 90, 0)));
        w.frames(1);
    }
    TemplateRef effect() const { return TemplateRef{"Blast", Ref<GameObject>(*effect_)}; }
    // Counts clones whether active or not, leaving out those already marked for destruction. The
    // template is named plain "Blast" and is not counted.
    int clones() const {
        int n = 0;
        for (const auto& g : w.scene().objects())
            n += g->name() == "Blast(Clone)" && !g->is_destroying() ? 1 : 0;
        return n;
    }
    // Returns the first match and, unlike clones(), does not skip objects being destroyed. A frame
    // must pass after destroying a clone before this can be trusted to find the next one.
    GameObject* clone() const {
        for (const auto& g : w.scene().objects())
            if (g->name() == "Blast(Clone)") return g.get();
        return nullptr;
    }

    CombatWorld w;
    // Borrowed pointers into the scene, filled by SetUp. They dangle once their object is
    // destroyed and a frame has passed.
    GameManager* manager_ = nullptr;
    GameObject* level_ = nullptr;
    TankSpawner* spawner_ = nullptr;
    GameObject* effect_ = nullptr;
};
} // namespace

TEST_F(DamageTest, HitsCountDownToADeathThatIsCountedAndHandedToTheSpawner) {
    DamageManager& d = w.damageable("Robot");
    // Its car_form_effect stays empty, so Die does not switch the object off and the later hits
    // land on an active but dead object.
    d.game_object().add_component<RobotAI>(); // stays active through its death, like a robot
    MinimapMarker& marker = d.game_object().add_component<MinimapMarker>();
    Image& bar = w.object("Bar").add_component<Image>();
    d.HealthBar = bar;
    d.HitSound = {CombatWorld::clip("thud"), CombatWorld::clip("clang")};
    w.frames(1);
    // Drops whatever played during setup, so the first row counts its own sound only.
    w.take_played();

    struct Hit {
        int damage;
        int hp;
        int enemy_count;
        int deaths;
        bool sound;
        float fill;
    };
    // The robot starts with 100 hit points: 100 - 50 = 50 fills half the bar, and 50 - 50 = 0
    // kills. The rows run in order on the same object, each starting from the state the one before
    // left.
    const Hit hits[] = {
        {50, 50, 0, 0, true, 0.5f},
        {50, 0, 1, 1, true, 0.0f},   // exactly 0: dead
        {50, 0, 1, 1, false, 0.0f},  // still active in its death: nothing at all, not even the sound
        {-50, 0, 1, 1, false, 0.0f}, // nor does a heal bring it back
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE("hit down to " + std::to_string(h.hp));
        d.ApplyDamage(h.damage);
        w.frames(1);
        EXPECT_EQ(d.hp, h.hp);
        EXPECT_EQ(GamePlay::EnemyCount, h.enemy_count);
        EXPECT_EQ(static_cast<int>(die_calls.size()), h.deaths);
        // Taking the played sounds also empties the list, so each row sees its own hit. Two clips
        // are listed, yet a hit plays one.
        EXPECT_EQ(w.take_played().size(), h.sound ? 1u : 0u);
        EXPECT_FLOAT_EQ(bar.fill_amount, std::clamp(h.fill, 0.0f, 1.0f));
    }
    EXPECT_FALSE(marker.visible) << "the dead object's map marker is hidden";
    // The count is logged when it changes; the two hits after death must not produce a second
    // line.
    EXPECT_EQ(Log::count("enemycount: 1"), 1u);
    EXPECT_EQ(Log::count("enemycount: 2"), 0u);
    EXPECT_EQ(spawner_->Tank.try_get(), &d.game_object()) << "handed to the spawner, which keeps it";
    EXPECT_EQ(d.game_object().transform().position(), Vec3(30, 0, 0)) << "moved to the spawn point";

    // Switched off and on again (a returning tank) it is whole and dies, and counts, once more.
    d.game_object().set_active(false);
    // Enabling restores the 100 hit points and clears the dead state. The hit of 100 then kills
    // and the hit of 50 after it is ignored, so the totals go from 1 to 2 and not to 3.
    d.game_object().set_active(true);
    d.ApplyDamage(100);
    d.ApplyDamage(50);
    EXPECT_EQ(GamePlay::EnemyCount, 2);
    EXPECT_EQ(die_calls.size(), 2u);
}

TEST_F(DamageTest, ANegativeHitHealsWithoutACapAndAnEmptySoundListStillHits) {
    DamageManager& d = w.damageable("Car");
    d.ApplyDamage(-30);
    // 100 - (-30) = 130, above the starting 100. The next hit of 130 brings it to exactly 0.
    EXPECT_EQ(d.hp, 130);
    d.ApplyDamage(130);
    EXPECT_EQ(d.hp, 0);
    EXPECT_EQ(GamePlay::EnemyCount, 1);
    w.frames(1);
    EXPECT_TRUE(w.take_played().empty());
}

TEST_F(DamageTest, HitsOfTheExtremeAmountsStopAtTheEndsOfTheRange) {
    // A shell whose damage a designer set to the smallest 32-bit number heals to the top, and
    // one that deals the largest kills: neither wraps round.
    DamageManager& d = w.damageable("Car");
    // 100 - INT_MIN would be 2147483748, which is 101 past INT_MAX, so the result has to be held
    // at INT_MAX. Plain int arithmetic would overflow here, which is undefined behaviour.
    d.ApplyDamage(INT_MIN);
    EXPECT_EQ(d.hp, INT_MAX);
    d.ApplyDamage(INT_MIN);
    EXPECT_EQ(d.hp, INT_MAX) << "stays at the top";
    EXPECT_EQ(GamePlay::EnemyCount, 0);
    // INT_MAX - INT_MAX is exactly 0, so one hit takes even the fullest object to its death.
    d.ApplyDamage(INT_MAX);
    EXPECT_EQ(d.hp, 0);
    EXPECT_EQ(GamePlay::EnemyCount, 1) << "0 is a death";
}

// Each row sets up one victim, kills it with one hit and checks which way of dying was chosen. The
// order of precedence shows in the rows that fit more than one: a robot with an effect is switched
// off and its own die routine does not run.
TEST_F(DamageTest, DeathRunsTheFirstRowThatFitsTheObject) {
    enum class Kind { None, Robot, Dragon, Police, Car };
    struct Case {
        const char* name;
        bool effect;
        bool can_destroy;
        Kind kind;
        // Kept as an int so that a value such as 5, which the death code does not know, can be
        // tried. 0 keeps the effect's own rotation and 1 takes the victim's.
        int rotation; // UseRotationOf as stored
        // Expected:
        const char* die; // nullptr: no die routine
        bool active_after;
        bool destroyed;
        int clones;
        bool fails;
    };
    const Case cases[] = {
        {"effect deactivates, whatever the controller", true, false, Kind::Robot, 0, nullptr, false, false, 1,
         false},
        {"effect and CanDestroy destroy", true, true, Kind::None, 1, nullptr, false, true, 1, false},
        {"effect with an unknown rotation clones nothing", true, false, Kind::None, 5, nullptr, false, false,
         0, false},
        {"driven car with effect fails the level", true, false, Kind::Car, 0, nullptr, false, false, 1, true},
        {"robot", false, false, Kind::Robot, 0, "RobotAI", true, false, 0, false},
        {"dragon", false, false, Kind::Dragon, 0, "DragonController", true, false, 0, false},
        {"car without effect is only deactivated", false, false, Kind::Car, 0, nullptr, false, false, 0,
         false},
        {"policeman", false, false, Kind::Police, 0, "PoliceManAI", true, false, 0, false},
        {"nothing fits: it keeps standing", false, false, Kind::None, 0, nullptr, true, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        die_calls.clear();
        // Made anew for every row, because a failing row hides it and the end of the row destroys
        // it.
        GameObject& buttons = w.object("DriveButtons");
        buttons.add_component<CarControls>();
        DamageManager& d = w.damageable("Victim");
        GameObject& g = d.game_object();
        g.transform().set_rotation(math::euler(Vec3(0, 30, 0)));
        switch (c.kind) {
        case Kind::Robot:
            g.add_component<RobotAI>();
            break;
        case Kind::Dragon:
            g.add_component<DragonController>();
            break;
        case Kind::Police:
            g.add_component<PoliceManAI>();
            break;
        case Kind::Car:
            g.add_component<CarController>();
            break;
        case Kind::None:
            break;
        }
        if (c.effect) d.Effect = effect();
        d.CanDestroy = c.can_destroy;
        d.UseRotationOf = static_cast<DamageManager::EffectRotations>(c.rotation);
        // The handle turns empty when the object is destroyed, while the plain reference g would
        // dangle. That is why g is read below only in rows that expect no destruction.
        Ref<GameObject> victim(g);
        d.ApplyDamage(100);
        // Gives a destroyed victim the end of a frame in which to go away before the handle is
        // checked.
        w.frames(1);

        if (c.die) {
            EXPECT_EQ(die_calls, std::vector<std::string>{c.die});
        } else {
            EXPECT_TRUE(die_calls.empty());
        }
        EXPECT_EQ(victim.try_get() == nullptr, c.destroyed);
        if (!c.destroyed) {
            EXPECT_EQ(g.active_self(), c.active_after);
        }
        EXPECT_EQ(clones(), c.clones);
        if (c.clones == 1) {
            const GameObject* made = clone();
            ASSERT_NE(made, nullptr);
            // Rotation 1 gives the victim's yaw of 30; otherwise the clone keeps the template's
            // 90.
            const float expected_yaw = c.rotation == 1 ? 30.0f : 90.0f;
            EXPECT_NEAR(made->transform().euler_angles().y, expected_yaw, 1e-3);
        }
        // OnFail is called two seconds after the death, so one frame later it is still pending and
        // can be seen as such.
        EXPECT_EQ(manager_->is_invoking("OnFail"), c.fails);
        EXPECT_EQ(buttons.active_self(), !c.fails) << "the driving buttons go with the driven car";
        // Leftovers would spoil the next row: a pending OnFail would read as a failure, and an old
        // clone would be counted or found first. The last frame lets the destroyed objects leave
        // the scene.
        manager_->cancel_invoke();
        if (GameObject* made = clone()) w.scene().destroy(*made);
        if (GameObject* v = victim.try_get()) w.scene().destroy(*v);
        w.scene().destroy(buttons);
        w.frames(1);
    }
}

TEST_F(DamageTest, TheDrivenCarFailsTheLevelTwoSecondsLater) {
    DamageManager& d = w.damageable("Car");
    d.game_object().add_component<CarController>();
    d.Effect = effect();
    // Taken before the hit, so the measured time covers the whole delay.
    const double at = Time::time();
    d.ApplyDamage(100);
    bool failed = false;
    // OnFail needs the dialogs this world lacks: it ends at once, but its call is what counts.
    while (!failed && Time::time() - at < 3.0) {
        w.frames(1);
        // The call stops being pending in the frame that runs it. Had it never been scheduled, the
        // loop would end after one frame, and had it never run, after 3 s; both miss the 2 s
        // expected below. Time is seen only frame by frame, hence the tolerance of one frame.
        failed = !manager_->is_invoking("OnFail");
    }
    EXPECT_NEAR(Time::time() - at, 2.0, CombatWorld::k_frame + 1e-4);
}

// Follows the re-entrant path: the hit counts the death and runs Die, Die stores the effect and
// calls Dead, and Dead clones the effect and switches the object off. The count, the handover and
// the die routine must each happen once although Dead is passed through twice.
TEST_F(DamageTest, ARobotInCarFormDiesThroughItsEffectWithoutASecondCount) {
    DamageManager& d = w.damageable("RobotCar");
    RobotAI& robot = d.game_object().add_component<RobotAI>();
    robot.car_form_effect = effect();
    d.ApplyDamage(100);
    w.frames(1);
    EXPECT_EQ(die_calls, std::vector<std::string>{"RobotAI"});
    EXPECT_EQ(clones(), 1);
    EXPECT_FALSE(d.game_object().active_self());
    EXPECT_EQ(GamePlay::EnemyCount, 1) << "only ApplyDamage counts";
    EXPECT_EQ(Log::count("tankfalsename" + std::string("RobotCar")), 1u) << "handed over once";
}

TEST_F(DamageTest, WithoutASpawnerTheDeathStillRunsAndOneWarningIsWritten) {
    // Takes the spawner and the tagged object away together. From here on level_ and spawner_ must
    // not be used; the frame completes the destruction before anything dies.
    w.scene().destroy(*level_);
    w.frames(1);
    DamageManager& a = w.damageable("A");
    a.Effect = effect();
    DamageManager& b = w.damageable("B");
    b.Effect = effect();
    a.ApplyDamage(100);
    b.ApplyDamage(100);
    w.frames(1);
    EXPECT_FALSE(a.game_object().active_self());
    EXPECT_FALSE(b.game_object().active_self());
    EXPECT_EQ(GamePlay::EnemyCount, 2);
    int warnings = 0;
    // Two deaths fail to find the spawner, but the warning is expected once in the whole recent
    // log.
    for (std::string_view line : Log::recent())
        warnings += line.find("no object tagged \"GamePlay\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

TEST_F(DamageTest, ReEnablingKeepsTheHerosHitPointsAndBarAndBringsAnEnemyBackWhole) {
    for (const bool hero : {true, false}) {
        SCOPED_TRACE(hero ? "hero" : "enemy");
        // The "Player" tag is what sets the hero apart from an enemy here; both start with 200 and
        // drop to 150, a fill of 0.75.
        DamageManager& d = w.damageable(hero ? "Hero" : "Tank", 200, hero ? "Player" : "");
        Image& bar = w.object("Bar").add_component<Image>();
        d.HealthBar = bar;
        d.ApplyDamage(50);
        ASSERT_FLOAT_EQ(bar.fill_amount, 0.75f);
        d.game_object().set_active(false);
        // Differs from both expected fills, 0.75 and 1, so the check passes only if enabling
        // writes the bar again.
        bar.set_fill_amount(0.2f); // whatever the bar shows meanwhile
        d.game_object().set_active(true);
        EXPECT_EQ(d.hp, hero ? 150 : 200);
        EXPECT_FLOAT_EQ(bar.fill_amount, hero ? 0.75f : 1.0f)
            << "the bar shows the hit points it comes back with";
    }
}

// A tank's death switches it off before its bar is set from the killing blow; 7 s later it is
// back with full hit points, and its bar shows them, not the fill from before the blow.
TEST_F(DamageTest, AReturningTankShowsItsFullHealth) {
    DamageManager& d = w.damageable("Tank", 200);
    d.Effect = effect();
    Image& bar = w.object("Bar").add_component<Image>();
    d.HealthBar = bar;
    w.frames(1);
    // 200 - 150 = 50, a quarter of the bar. This is the stale fill that must be gone when the tank
    // returns.
    d.ApplyDamage(150);
    ASSERT_FLOAT_EQ(bar.fill_amount, 0.25f);
    d.ApplyDamage(50);
    ASSERT_FALSE(d.game_object().active_self()) << "the death switched it off";
    // Slightly over the 7 s wait, leaving room for the frame in which the tank is switched back
    // on.
    w.seconds(7.1);
    ASSERT_TRUE(d.game_object().active_self()) << "the tank spawner brought it back";
    EXPECT_EQ(d.hp, 200);
    EXPECT_FLOAT_EQ(bar.fill_amount, 1.0f);
}

TEST_F(DamageTest, ABarOverNoHitPointsNeverShowsANaNOrInfinity) {
    // A maximum of 0 would make the fill 5 / 0, an infinity, or 0 / 0, a NaN; a negative one gives
    // a finite but meaningless fraction.
    for (const int max_hp : {0, -10}) {
        SCOPED_TRACE(max_hp);
        DamageManager& d = w.damageable("Odd", max_hp);
        Image& bar = w.object("Bar").add_component<Image>();
        d.HealthBar = bar;
        d.hp = 0;
        d.ApplyDamage(-5); // heals to 5 over a maximum of 0 or less
        EXPECT_TRUE(std::isfinite(bar.fill_amount));
        // Takes more than the 5 points just healed, so the bar must end up empty.
        d.ApplyDamage(10);
        EXPECT_TRUE(std::isfinite(bar.fill_amount));
        EXPECT_FLOAT_EQ(bar.fill_amount, 0.0f);
    }
}

TEST_F(DamageTest, AKitProjectileHitsThroughTheDamageableInterface) {
    DamageManager& d = w.damageable("Target");
    // The lookup goes by interface and includes the object itself, so the caller needs no
    // knowledge of DamageManager.
    Damageable* seen = d.game_object().get_component_in_parent<Damageable>();
    ASSERT_EQ(seen, static_cast<Damageable*>(&d));
    seen->take_damage(30);
    EXPECT_EQ(d.hp, 70);
}

// Death effects are copies from the scene's pool. One with a lifetime goes back after it and
// plays again whole for the next death (no state of its first life left: its own full lifetime
// again); one that stays is a wreck, kept up to its limit, then taken for the next death.
TEST_F(DamageTest, DeathEffectsAreReusedAfterTheirLifeAndWrecksPastTheirLimit) {
    KitPool& pool = w.scene().extension<KitPool>();
    // Both templates live in the library's store, outside the scene, so the search through the
    // scene's objects below meets only copies.
    GameObject& dust = TemplateLibrary::store().create_object("Dust");
    dust.add_component<HeroEffect>().lifeTime = 1.0f;
    GameObject& wreck = TemplateLibrary::store().create_object("Wreck");
    // With room for one wreck, the second death is already past the limit and has to take the
    // first one's copy.
    wreck.add_component<WreckLimit>().kept = 1;
    struct Case {
        GameObject* effect;
    } cases[] = {{&dust}, {&wreck}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect->name());
        // Read anew for each effect, since the dust's copy is already in the total when the
        // wreck's turn comes.
        const std::size_t made_before = pool.created();
        DamageManager& first = w.damageable("First");
        // The two victims stand at x = 5 and x = -5, so the copy's position shows which death it
        // is playing for.
        first.transform().set_position(Vec3(5, 0, 0));
        first.Effect = TemplateRef{c.effect->name(), Ref<GameObject>(*c.effect)};
        first.ApplyDamage(100);
        w.frames(1);
        GameObject* copy = nullptr;
        for (const auto& g : w.scene().objects())
            if (pool.owns(*g) && g->active_self() && g->name() == c.effect->name() + "(Clone)")
                copy = g.get();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->transform().position(), Vec3(5, 0, 0));
        // Past the dust's lifetime of 1 s; the wreck has no lifetime and must still be there.
        w.seconds(1.2);
        EXPECT_EQ(copy->active_self(), c.effect == &wreck) << "a wreck stays, an effect goes back";

        DamageManager& second = w.damageable("Second");
        second.transform().set_position(Vec3(-5, 0, 0));
        second.Effect = first.Effect;
        second.ApplyDamage(100);
        w.frames(1);
        // One copy made for two deaths: the first created it and the second reused it.
        EXPECT_EQ(pool.created(), made_before + 1) << "the second death takes the first one's copy";
        EXPECT_TRUE(copy->active_self());
        EXPECT_EQ(copy->transform().position(), Vec3(-5, 0, 0));
        if (c.effect == &dust) {
            // 0.8 s into the second life is short of 1 s, and 0.8 + 0.4 = 1.2 s is past it. A
            // timer carried over from the first life would have put the copy away before the first
            // check.
            w.seconds(0.8);
            EXPECT_TRUE(copy->active_self()) << "a full lifetime again";
            w.seconds(0.4);
            EXPECT_FALSE(copy->active_self());
        }
    }
}
