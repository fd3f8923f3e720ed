// Registration by member name, and templates typed by the component their root must carry.
#include "tests/core/CoreFixture.h"
#include "tests/support/TempDir.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/TemplateOf.h"

namespace {
class Grunt : public Behaviour<Grunt> {
  public:
    // The member's name is also its key in the files, capitals included. The template sets 30, so
    // a copy that still holds 10 did not take over the template's values.
    int HP = 10;
    float speed = 1.0f;
    std::string battle_cry;
    int shouts = 0;
    void Shout() { ++shouts; }
    void Hurt(int amount) { HP -= amount; }
    // The order in the list is the order in which the type reports its fields. The shouts counter
    // is not listed, so files cannot set it.
    static void describe(Describe<Grunt>& d) {
        MH_FIELDS(d, HP, speed, battle_cry);
        MH_METHODS(d, Shout, Hurt);
    }
};

class Spawner : public Behaviour<Spawner> {
  public:
    TemplateOf<Grunt> grunt;
    Grunt* spawned = nullptr;
    // Given a typed template, instantiate returns the new Grunt itself and not its object. The
    // pointer does not own it and is valid only as long as the scene keeps that instance.
    void Spawn() { spawned = &instantiate(grunt, Vec3(1.0f, 0.0f, 0.0f), math::identity()); }
    static void describe(Describe<Spawner>& d) {
        MH_FIELDS(d, grunt);
        MH_METHODS(d, Spawn);
    }
};

class Registration : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        TypeRegistry::add<Grunt>();
        TypeRegistry::add<Spawner>();
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        write_bytes(dir_ / "scenes/index.json", R"({"scenes": ["One"]})");
        write_bytes(dir_ / "templates/Grunt.json",
                    R"({"objects": [{"name": "Grunt", "components": [{"type": "Grunt", "HP": 30}]}]})");
        // A valid template without components, to have one that exists but fails the type check.
        write_bytes(dir_ / "templates/Crate.json", R"({"objects": [{"name": "Crate"}]})");
        AssetLibrary::set_root(dir_.path());
        LoadReport r;
        ASSERT_TRUE(SceneManager::set_content_root(dir_.path(), r)) << r.text();
    }
    // Writes a scene whose single Spawner refers to the named template. An empty result means it
    // loaded; otherwise the report's text comes back.
    std::string load(const std::string& template_name) {
        write_bytes(
            dir_ / "scenes/One.json",
            R"({"objects": [{"name": "S", "components": [{"type": "Spawner", "grunt": {"template": ")" +
                template_name + R"("}}]}]})");
        LoadReport report;
        return SceneManager::load_now("One", report) ? "" : report.text();
    }
    TempDir dir_;
};
} // namespace

TEST_F(Registration, MembersRegisterUnderTheirOwnNamesInOrder) {
    const TypeInfo& t = TypeRegistry::info<Grunt>();
    std::vector<std::string> names;
    for (const FieldInfo& f : t.fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"HP", "speed", "battle_cry"}));
    GameObject& g = scene().create_object("g");
    Grunt& grunt = g.add_component<Grunt>();
    EXPECT_TRUE(g.send_message("Shout"));
    // The argument reaches the int parameter of Hurt: 10 - 4 leaves the 6 checked below. The true
    // result tells that a receiver was found.
    EXPECT_TRUE(g.send_message("Hurt", 4));
    EXPECT_EQ(grunt.shouts, 1);
    EXPECT_EQ(grunt.HP, 6);
}

TEST_F(Registration, ATypedTemplateIsCheckedAtLoadAndInstantiatesAsItsComponent) {
    // The wrong template is caught while loading, before Spawn could run into it. The next load
    // overwrites the same scene file with a fitting one.
    EXPECT_NE(load("Crate").find("S: Spawner.grunt: template \"Crate\" has no Grunt on its root"),
              std::string::npos);
    ASSERT_EQ(load("Grunt"), "");
    Spawner& s = *SceneManager::active_scene()->find("S")->get_component<Spawner>();
    s.Spawn();
    ASSERT_NE(s.spawned, nullptr);
    EXPECT_EQ(s.spawned->HP, 30) << "the template's own values";
    EXPECT_NE(s.spawned, s.grunt.component()) << "a copy, not the template";
    EXPECT_EQ(&s.spawned->scene(), SceneManager::active_scene());
    // The position given to instantiate ends up on the copy.
    EXPECT_FLOAT_EQ(s.spawned->transform().position().x, 1.0f);
}
