// Scene files: a good file loads and runs; every problem of a bad one is reported at once, and
// the scene is refused; loads happen at the end of the frame; statics outlive them.
#include "tests/core/CoreFixture.h"

#include "platform/core/AssetLibrary.h"

#include <fstream>
#include <unistd.h>

namespace {
class Counter : public Behaviour<Counter> {
  public:
    static inline int woken = 0; // game-style static state: survives scene loads
    // A Counter whose file sets no amount adds 1 to the static when it wakes, so the totals below
    // tell which components woke and with which values.
    int amount = 1;
    float speed = 0.0f;
    Vec3 offset{0.0f};
    std::vector<int> table;
    Ref<GameObject> other;
    Ref<Counter> peer;
    TemplateRef prefab;
    static void describe(Describe<Counter>& d) {
        d.field("amount", &Counter::amount)
            .field("speed", &Counter::speed)
            .field("offset", &Counter::offset)
            .field("table", &Counter::table)
            .field("other", &Counter::other)
            .field("peer", &Counter::peer)
            .field("prefab", &Counter::prefab);
    }
    // Adds the loaded amount and not the default, so fields must be filled in before awake runs.
    void awake() override { woken += amount; }
};

class SceneFiles : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        TypeRegistry::add<Counter>();
        // The static outlives tests as well as scenes; without this reset the totals would depend
        // on which tests ran before.
        Counter::woken = 0;
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = std::filesystem::temp_directory_path() / ("mh_scenes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        // The order gives the scene numbers: One is 0 and Two is 1, as the loads by number expect.
        write("scenes/index.json", R"({"scenes": ["One", "Two"]})");
        write("templates/Box.json", R"({"objects": [{"name": "Box", "children": [{"name": "Lid"}]}]})");
        AssetLibrary::set_root(dir_);
        LoadReport r;
        ASSERT_TRUE(SceneManager::set_content_root(dir_, r)) << r.text();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        CoreTest::TearDown();
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be loaded right after. An existing file is replaced. The folder must exist already.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    std::filesystem::path dir_;
};
} // namespace

TEST_F(SceneFiles, AGoodSceneLoadsWithReferencesAndTemplates) {
    // A refers to objects that come later in the file, so references can be resolved only once all
    // objects exist. The ref "b/Child" walks from an id down to a child by name, and peer names an
    // object but yields the Counter on it.
    write("scenes/One.json", R"({"objects": [
        {"name": "A", "id": "a", "tag": "Player", "layer": 8, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
         "components": [{"type": "Counter", "amount": 2, "speed": 1.5, "offset": [0, 1, 0], "table": [1, 2, 3],
                         "other": {"ref": "b/Child"}, "peer": {"ref": "b"}, "prefab": {"template": "Box"}}]},
        {"name": "B", "id": "b", "active": false, "components": [{"type": "Counter"}],
         "children": [{"name": "Child"}]},
        {"name": "Placed", "template": "Counted", "transform": {"position": [5, 0, 0]},
         "components": [{"type": "Counter", "amount": 7, "other": {"ref": "a"}}]}
    ]})");
    write("templates/Counted.json", R"({"objects": [{"name": "Counted", "components": [{"type": "Counter"}],
                                                     "children": [{"name": "Lid"}]}]})");
    LoadReport report;
    // A string of digits is taken as a scene number, so "0" opens the first scene in the list.
    ASSERT_TRUE(SceneManager::load_now("0", report)) << report.text();
    Scene& s = *SceneManager::active_scene();
    EXPECT_EQ(s.name(), "One");
    EXPECT_EQ(SceneManager::active_scene_index(), 0);
    GameObject* a = s.find("A");
    // Ends the test before the null pointer would be used.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->layer(), 8);
    EXPECT_TRUE(a->compare_tag("Player"));
    const Counter& c = *a->get_component<Counter>();
    EXPECT_EQ(c.amount, 2);
    EXPECT_EQ(c.table, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.other->name(), "Child");
    // A reference may point to an inactive object, which find would not return. Child is inactive
    // because its parent B is.
    EXPECT_FALSE(c.other->active_in_hierarchy());
    EXPECT_NE(c.peer.try_get(), nullptr);
    EXPECT_EQ(c.prefab->name(), "Box");
    // A adds 2 and Placed adds 7. The instance's override is in place before it wakes, or it would
    // have added the template's default of 1, and the template itself adds nothing.
    EXPECT_EQ(Counter::woken, 2 + 7) << "the inactive object's component has not woken";
    GameObject* placed = s.find("Placed");
    ASSERT_NE(placed, nullptr);
    // The scene file lists no children for Placed, so Lid can only come from the template.
    EXPECT_NE(placed->transform().find("Lid"), nullptr);
    const Counter& placed_counter = *placed->get_component<Counter>();
    EXPECT_EQ(placed_counter.amount, 7) << "an instance can set fields of its template's components";
    EXPECT_EQ(placed_counter.other.try_get(), a) << "also to objects of the scene";
}

TEST_F(SceneFiles, EveryProblemIsReportedWithFileObjectAndField) {
    // One object holds six different faults, which shows that loading goes on after the first. The
    // bad object sits below Root so that the full path has to appear in the messages.
    write("scenes/One.json", R"({"objects": [
        {"name": "Root", "children": [
            {"name": "Bad", "components": [
                {"type": "NoSuchType"},
                {"type": "Counter", "amount": "three", "speed": 1, "missing_field": 1, "other": {"ref": "nowhere"},
                 "prefab": {"template": "NoTemplate"}, "table": [1, 2.5]}
            ]}
        ]}
    ]})");
    LoadReport report;
    EXPECT_FALSE(SceneManager::load_now("One", report));
    EXPECT_EQ(SceneManager::active_scene_name(), "test") << "a refused scene never runs";
    const std::string text = report.text();
    const std::string file = (dir_ / "scenes" / "One.json").string();
    // A component of unknown type is located by its index, the known ones by type and field. The
    // bad list entry 2.5 is the second one, hence table[1].
    for (const std::string& expected : {
             file + ": Root/Bad: components[0]: unknown component type \"NoSuchType\"",
             file + ": Root/Bad: Counter.amount: expected an integer, got string",
             file + ": Root/Bad: Counter.missing_field: unknown field of Counter",
             file + ": Root/Bad: Counter.other: dangling reference \"nowhere\"",
             file + ": Root/Bad: Counter.prefab: missing template \"NoTemplate\"",
             file + ": Root/Bad: Counter.table[1]: expected an integer, got a fraction",
         }) {
        EXPECT_NE(text.find(expected), std::string::npos) << "missing: " << expected << "\nin:\n" << text;
    }
    // The refused scene contains a Counter of known type, and even that one never woke.
    EXPECT_EQ(Counter::woken, 0);
}

TEST_F(SceneFiles, MalformedJsonAndMissingScenesAreRefused) {
    write("scenes/One.json", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}");
    LoadReport report;
    EXPECT_FALSE(SceneManager::load_now("One", report));
    EXPECT_NE(report.text().find("malformed JSON at line 2"), std::string::npos) << report.text();
    LoadReport missing;
    EXPECT_FALSE(SceneManager::load_now("Nowhere", missing));
    EXPECT_NE(missing.text().find("missing scene \"Nowhere\""), std::string::npos);
    LoadReport out_of_list;
    // Just two scenes are listed, so 7 is a well-formed number without a scene.
    EXPECT_FALSE(SceneManager::load_now("7", out_of_list));
}

TEST_F(SceneFiles, ReloadKeepsStaticsAndDropsObjects) {
    write("scenes/One.json",
          R"({"objects": [{"name": "A", "components": [{"type": "Counter", "amount": 5}]}]})");
    write("scenes/Two.json", R"({"objects": [{"name": "B"}]})");
    LoadReport report;
    ASSERT_TRUE(SceneManager::load_now("One", report));
    // Follows the object itself and not its name: the reloaded scene has an A again, but this
    // reference must still end up empty.
    Ref<GameObject> old(SceneManager::active_scene()->find("A"));
    SceneManager::load_scene(0);
    EXPECT_TRUE(old) << "the load waits for the end of the frame";
    frames(1);
    EXPECT_FALSE(old) << "the old scene's objects are gone";
    // The Counter woke once per load with amount 5, and 5 + 5 = 10. Scene Two has none, so the
    // total stays at 10 below.
    EXPECT_EQ(Counter::woken, 10) << "the static kept counting across the reload";
    SceneManager::load_scene("Two");
    frames(1);
    EXPECT_EQ(SceneManager::active_scene_name(), "Two");
    EXPECT_EQ(SceneManager::active_scene()->find("A"), nullptr);
    EXPECT_EQ(Counter::woken, 10);
}

TEST_F(SceneFiles, BackgroundLoadKeepsTheOldSceneRunning) {
    write("scenes/One.json", R"({"objects": [{"name": "A", "components": [{"type": "Counter"}]}]})");
    std::string many = R"({"objects": [)";
    // A thousand objects make the load big enough to spread over several frames, which the count
    // at the end relies on.
    for (int i = 0; i < 1000; ++i)
        many += std::string(i ? "," : "") + R"({"name": "N)" + std::to_string(i) + "\"}";
    write("scenes/Two.json", many + "]}");
    LoadReport report;
    ASSERT_TRUE(SceneManager::load_now("One", report));
    GameObject& a = *SceneManager::active_scene()->find("A");
    // This recorder and its object belong to the old scene, so neither may be used once the load
    // has finished.
    Recorder& rec = add_recorder(a, "old");
    auto op = SceneManager::load_scene_async(1);
    // Starts below zero so that a first progress of 0 passes the check.
    float last = -1.0f;
    int frames_old_scene_ran = 0;
    // The limit of 100 frames turns a load that never finishes into a failed check after the loop
    // instead of an endless one.
    while (!op->is_done() && frames_old_scene_ran < 100) {
        take_journal();
        frames(1);
        // The frame in which the load completes is left out of the count, since the scene has been
        // switched by then.
        if (!op->is_done()) {
            ++frames_old_scene_ran;
            EXPECT_GE(op->progress(), last);
            last = op->progress();
        }
    }
    (void)rec;
    EXPECT_TRUE(op->is_done());
    EXPECT_GE(frames_old_scene_ran, 2) << "the old scene ran on while the new one loaded";
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::active_scene_name(), "Two");
    EXPECT_EQ(SceneManager::active_scene()->objects().size(), 1000u);
}
