// The lifetime component: removal after lifeTime seconds of game time, held by a pause.
#include "tests/support/CombatWorld.h"

#include "damage/DestroyObject.h"

namespace {
bool alive(const Scene& s, const std::string& name) {
    for (const auto& g : s.objects())
        if (g->name() == name && !g->is_destroying()) return true;
    return false;
}
} // namespace

TEST(DestroyObject, RemovesItsObjectAfterItsLifeInGameTime) {
    struct Case {
        float life;
        double paused; // seconds of pause during the life
        double kept;   // still there after this much play
        double gone;   // removed after this much play
    } cases[] = {
        {0.0f, 0.0, 0.0, 1.0 / 60.0}, // removed at the end of its first frame
        {2.0f, 0.0, 1.9, 2.05},
        {2.0f, 5.0, 1.9, 2.05}, // a pause holds the countdown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        CombatWorld w;
        w.object("Wreck").add_component<DestroyObject>().lifeTime = c.life;
        if (c.kept > 0.0) {
            w.seconds(c.kept / 2);
            if (c.paused > 0.0) {
                Time::set_time_scale(0.0f);
                for (int i = 0; i < static_cast<int>(c.paused * 60); ++i) w.frames(1);
                EXPECT_TRUE(alive(w.scene(), "Wreck"));
                Time::set_time_scale(1.0f);
            }
            w.seconds(c.kept / 2);
            EXPECT_TRUE(alive(w.scene(), "Wreck"));
            w.seconds(c.gone - c.kept);
        } else {
            w.frames(1);
        }
        EXPECT_FALSE(alive(w.scene(), "Wreck"));
    }
}
