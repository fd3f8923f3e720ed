// The floating text: rises along its up axis, fades from white and removes itself when clear.
#include "tests/support/CombatWorld.h"

#include "damage/ScoreTextScript.h"
#include "platform/render/Text3D.h"

namespace {
bool alive(const Scene& s, const std::string& name) {
    for (const auto& g : s.objects())
        if (g->name() == name && !g->is_destroying()) return true;
    return false;
}
} // namespace

TEST(ScoreTextScript, RisesFadesAndRemovesItself) {
    CombatWorld w;
    GameObject& g = w.object("Points", Vec3(2, 1, 0));
    // Tipped over: it rises along its own up axis, not the world's.
    g.transform().set_rotation(math::euler(Vec3(0, 0, -90)));
    Text3D& text = g.add_component<Text3D>();
    text.color = Color(1, 0, 0, 1);
    g.add_component<ScoreTextScript>(); // fadeTime 1
    w.frames(1);
    const Vec3 start = g.transform().position();
    w.seconds(0.5);
    EXPECT_NEAR(text.color.w, 0.5f, 0.03f);
    EXPECT_EQ(Vec3(text.color), Vec3(1, 1, 1)) << "white while fading";
    const Vec3 moved = g.transform().position() - start;
    EXPECT_NEAR(glm::length(moved), 0.5f, 0.03f);
    EXPECT_NEAR(glm::dot(moved / glm::length(moved), g.transform().up()), 1.0f, 1e-4f);
    w.seconds(0.45);
    EXPECT_TRUE(alive(w.scene(), "Points"));
    w.seconds(0.1);
    EXPECT_FALSE(alive(w.scene(), "Points"));
}

TEST(ScoreTextScript, NoFadeTimeIsClearAtOnce) {
    for (float fade : {0.0f, -1.0f}) {
        CombatWorld w;
        GameObject& g = w.object("Points");
        g.add_component<Text3D>();
        g.add_component<ScoreTextScript>().fadeTime = fade;
        w.frames(1);
        EXPECT_FALSE(alive(w.scene(), "Points")) << fade;
    }
}
