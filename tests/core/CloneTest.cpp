// Cloning: the copy's references into its own tree follow the copy; references out stay.
#include "tests/core/CoreFixture.h"

#include "platform/core/AssetLibrary.h"

#include <fstream>
#include <unistd.h>

// Each test builds an object tree, copies it with instantiate and then examines the copy by its
// path, its Recorder fields and the hooks left in the shared journal. The first follows one
// reference that points inside the copied tree and one that points out of it. The second loads a
// template from a JSON file and places it in the scene twice. The journal is emptied before the
// first copy is made, so the hooks of the originals do not mix with those of the copy.
TEST_F(CoreTest, CloneRemapsInternalReferencesAndKeepsExternalOnes) {
    GameObject& outside = scene().create_object("Outside");
    GameObject& tank = scene().create_object("Tank");
    GameObject& turret = scene().create_object("Turret", &tank.transform());
    GameObject& barrel = scene().create_object("Barrel", &turret.transform());
    barrel.transform().set_local_position(Vec3(0, 0, 2));
    barrel.set_active(false);
    Recorder& on_tank = add_recorder(tank, "tank");
    on_tank.target = Ref<GameObject>(barrel);
    Recorder& on_turret = add_recorder(turret, "turret");
    on_turret.target = Ref<GameObject>(outside);
    take_journal();

    GameObject& copy = scene().instantiate(tank, Vec3(10, 0, 0), math::euler(0, 90, 0));
    EXPECT_EQ(copy.name(), "Tank(Clone)");
    Transform* copy_barrel = copy.transform().find("Turret/Barrel");
    ASSERT_NE(copy_barrel, nullptr);
    EXPECT_NE(&copy_barrel->game_object(), &barrel);
    EXPECT_FALSE(copy_barrel->game_object().active_self());

    const Recorder* copy_tank = copy.get_component<Recorder>();
    ASSERT_NE(copy_tank, nullptr);
    EXPECT_EQ(copy_tank->target.try_get(), &copy_barrel->game_object())
        << "inside the tree: follows the copy";
    EXPECT_EQ(copy.transform().find("Turret")->game_object().get_component<Recorder>()->target.try_get(),
              &outside)
        << "outside the tree: kept";
    EXPECT_EQ(copy_tank->label, "tank");

    // The barrel sits 2 along its parent's z. Turned by 90 degrees and moved by 10 along x, that
    // gives 10 + 2 = 12 on x and 0 on z.
    const Vec3 p = copy_barrel->position();
    EXPECT_NEAR(p.x, 12.0f, 1e-4f) << "placed at the given pose: local +z turned by 90 degrees points to +x";
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_EQ(take_events(),
              (std::vector<std::string>{"tank.awake", "tank.on_enable", "turret.awake", "turret.on_enable"}))
        << "the copy wakes once whole, parents first";
}

TEST_F(CoreTest, TemplatesLoadOnceAndCloneIntoTheScene) {
    // The process id in the folder name keeps test processes that run at the same time apart.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("mh_tpl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "templates");
    std::ofstream(root / "templates" / "Crate.json")
        << R"({"objects": [{"name": "Crate", "components": [{"type": "Recorder", "label": "crate"}],
                            "children": [{"name": "Lid"}]}]})";
    AssetLibrary::set_root(root);
    LoadReport report;
    GameObject* proto = TemplateLibrary::get("Crate", report);
    ASSERT_NE(proto, nullptr) << report.text();
    // The same pointer comes back, so the second request built no new template.
    EXPECT_EQ(TemplateLibrary::get("Crate", report), proto);
    GameObject& a = scene().instantiate(*proto, Vec3(1, 0, 0), math::identity());
    GameObject& b = scene().instantiate(*proto, Vec3(2, 0, 0), math::identity());
    EXPECT_NE(&a, &b);
    EXPECT_EQ(&a.scene(), &scene());
    EXPECT_NE(a.transform().find("Lid"), nullptr);
    // Nothing emptied the journal since the fixture's setup, so after this one frame it holds the
    // awakes as well as the updates. A template that woke or ran would raise either count to 3.
    frames(1);
    const std::vector<std::string> j = take_journal();
    EXPECT_EQ(std::count(j.begin(), j.end(), "crate.update"), 2)
        << "both copies run, the template never does";
    EXPECT_EQ(std::count(j.begin(), j.end(), "crate.awake"), 2);
    std::filesystem::remove_all(root);
}
