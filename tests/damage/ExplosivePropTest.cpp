// What sets off an explosive prop besides a blast: the hero's open kick volume, a punch, a heavy
// body meeting it fast; and what does not: a closed kick volume, a vehicle driving on its agent, a
// slow heavy body, a light fast one (a person, a thrown bottle).
#include "tests/support/CombatWorld.h"

#include "damage/ExplosiveProp.h"
#include "hero/KickImact.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include <functional>

namespace {
// One barrel in a world of its own. Each case builds a fresh one, so a blast or a stray body from
// one case cannot reach the next.
struct PropWorld {
    CombatWorld w;
    GameObject* prop = nullptr;
    DamageManager* damage = nullptr;
    // Reads as null once the barrel has been removed. The raw pointers above do not, so check this
    // before using them.
    Ref<GameObject> alive;

    /// A 25-point barrel at the origin whose death leaves its blast (here an empty marker).
    PropWorld() {
        // The template stays inactive, so only a clone made by the barrel's death can count as a
        // blast.
        GameObject& blast = w.object("Blast", Vec3(0, -50, 0));
        blast.set_active(false);
        prop = &w.object("Barrel");
        prop->add_component<BoxCollider>().set_size(Vec3(0.6f, 0.9f, 0.6f));
        Rigidbody& body = prop->add_component<Rigidbody>();
        body.set_use_gravity(false);
        body.set_mass(80.0f);
        damage = &prop->add_component<DamageManager>();
        damage->HP = 25;
        damage->CanDestroy = true;
        damage->Effect = TemplateRef{"Blast", Ref<GameObject>(blast)};
        prop->add_component<ExplosiveProp>();
        alive = *prop;
        w.frames(1);
    }
    /// A box body `at`, flying at `velocity`.
    GameObject& thing(const std::string& name, Vec3 at, Vec3 velocity, float mass, bool trigger = false) {
        GameObject& g = w.object(name, at);
        BoxCollider& box = g.add_component<BoxCollider>();
        box.set_size(Vec3(0.5f));
        box.set_is_trigger(trigger);
        Rigidbody& b = g.add_component<Rigidbody>();
        b.set_use_gravity(false);
        b.set_mass(mass);
        // A trigger is held kinematic so that it stays where the case put it.
        b.set_is_kinematic(trigger);
        b.set_velocity(velocity);
        return g;
    }
    // Counts live clones by exact name; the template is called "Blast" and so never counts.
    int blasts() const {
        int n = 0;
        for (const auto& g : w.scene().objects())
            n += g->name() == "Blast(Clone)" && g->active_self() && !g->is_destroying() ? 1 : 0;
        return n;
    }
};
} // namespace

// Cases mostly come in pairs that differ in one condition: collider on or off, agent or none, fast
// or slow, heavy or light.
TEST(ExplosiveProp, GoesOffOnAKickAPunchOrAHeavyFastBodyOnly) {
    struct Case {
        const char* what;
        std::function<void(PropWorld&)> hit;
        bool goes_off;
    };
    const Case cases[] = {
        {"the hero's kick volume, open",
         [](PropWorld& p) {
             // Already overlapping at the start: the volume spans x 0.05 to 0.55 and the barrel's
             // side is at 0.3.
             p.thing("KickVolume", Vec3(0.3f, 0, 0), Vec3(0.0f), 1.0f, true).add_component<KickImact>();
         },
         true},
        {"the kick volume, closed after its hit",
         [](PropWorld& p) {
             GameObject& kick = p.thing("KickVolume", Vec3(0.3f, 0, 0), Vec3(0.0f), 1.0f, true);
             kick.add_component<KickImact>();
             // Switched off before any frame runs, so the overlap is never seen with the collider
             // on.
             kick.get_component<BoxCollider>()->set_enabled(false);
         },
         false},
        {"a punch",
         [](PropWorld& p) {
             // As light as the kick volume and slower than the crate, so the tag is what sets this
             // body apart.
             p.thing("Fist", Vec3(-1.5f, 0, 0), Vec3(3, 0, 0), 1.0f).set_tag("HandCollider");
         },
         true},
        {"a thrown car", [](PropWorld& p) { p.thing("Car", Vec3(0, 0, -2.5f), Vec3(0, 0, 12), 2500.0f); },
         true},
        {"a police car pulling up on its agent",
         [](PropWorld& p) {
             p.thing("Car", Vec3(0, 0, -2.5f), Vec3(0, 0, 12), 2500.0f).add_component<NavMeshAgent>();
         },
         false},
        {"a car rolling slowly",
         [](PropWorld& p) { p.thing("Car", Vec3(0, 0, -1.0f), Vec3(0, 0, 2), 2500.0f); }, false},
        {"a light body, fast",
         [](PropWorld& p) { p.thing("Crate", Vec3(0, 0, -2.5f), Vec3(0, 0, 12), 40.0f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PropWorld p;
        c.hit(p);
        // Long enough for contact at the starting speeds: the fist, last to arrive, crosses 0.95
        // in about 0.32 s.
        p.w.seconds(0.5);
        // An exact count, so a prop going off twice fails too.
        EXPECT_EQ(p.blasts(), c.goes_off ? 1 : 0);
        if (c.goes_off) {
            EXPECT_EQ(p.alive.try_get(), nullptr) << "its death removes it";
        } else {
            // An assertion that stops the test, because the lines below go through the raw
            // pointers.
            ASSERT_NE(p.alive.try_get(), nullptr) << "a prop that did not go off is still there";
            EXPECT_EQ(p.damage->hp, 25);
            EXPECT_TRUE(p.prop->active_self());
        }
    }
}
