// The bot's remembered lookups answer what the scene's own search answers, through panels being
// shown and hidden, objects destroyed and made again under the same name, and names that appear
// only later.
#include "app/bot/BotLookup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneDriver.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Mixes a child path, a deeper path and a bare name with two names that do not exist at first, so
// a remembered miss is tested as well as a remembered hit.
const std::vector<std::string> k_asked = {"Canvas/SuccessPanel", "Canvas/Hud/Count", "DragonFormBtn", "Later",
                                          "Canvas/Later"};

// Changes build on one another in the same scene, so the order of the steps matters: the last one
// needs the "Later" object made earlier.
struct Step {
    const char* what;
    std::function<void(Scene&)> change;
};

// Checks only the name and the destroying flag, so it also reaches hidden objects. With duplicates
// the first in scene order wins; with no match it returns null, which the steps do not check.
GameObject* named(Scene& scene, const std::string& name) {
    for (const auto& g : scene.objects())
        if (g && g->name() == name && !g->is_destroying()) return g.get();
    return nullptr;
}

TEST(BotLookupTest, AnswersAsTheSceneDoesThroughEveryChange) {
    Scene scene("lookups");
    GameObject& canvas = scene.create_object("Canvas");
    scene.create_object("SuccessPanel", &canvas.transform()).set_active(false);
    GameObject& hud = scene.create_object("Hud", &canvas.transform());
    scene.create_object("Count", &hud.transform());
    scene.create_object("DragonFormBtn").set_active(false);
    scene.begin();

    const std::vector<Step> steps = {
        {"as loaded", [](Scene&) {}},
        {"a panel shown",
         [](Scene& s) {
             s.find("Canvas")->transform().find("SuccessPanel")->game_object().set_active(true);
         }},
        {"a button shown", [](Scene& s) { named(s, "DragonFormBtn")->set_active(true); }},
        {"a second button of the name, shown, the first hidden",
         [](Scene& s) {
             // Hidden before the second is created, while the name still belongs to a single
             // object.
             named(s, "DragonFormBtn")->set_active(false);
             s.create_object("DragonFormBtn");
         }},
        {"the HUD hidden", [](Scene& s) { s.find("Canvas/Hud")->set_active(false); }},
        {"a name that appears later", [](Scene& s) { s.create_object("Later"); }},
        {"a child that appears later",
         [](Scene& s) { s.create_object("Later", &s.find("Canvas")->transform()); }},
        {"the canvas destroyed and made again",
         [](Scene& s) {
             s.destroy(*s.find("Canvas"));
             // Completes the destruction before the new Canvas is made. The new one gets no Hud,
             // so a remembered "Canvas/Hud/Count" would point at an object that is gone.
             SceneDriver::flush_destroyed(s);
             GameObject& again = s.create_object("Canvas");
             s.create_object("SuccessPanel", &again.transform());
         }},
        {"the panel renamed", [](Scene& s) { s.find("Canvas/SuccessPanel")->set_name("Gone"); }},
        {"the canvas moved under another object",
         [](Scene& s) { s.find("Canvas")->transform().set_parent(&s.find("Later")->transform()); }},
    };
    for (const Step& step : steps) {
        step.change(scene);
        // The second round asks again with nothing changed, so remembered answers are checked too:
        // 10 steps, 2 rounds and 5 names make 100 comparisons.
        for (int again = 0; again < 2; ++again) {
            for (const std::string& q : k_asked)
                EXPECT_EQ(BotLookup::find(scene, q), scene.find(q)) << step.what << ": " << q;
        }
    }
}

} // namespace
