// Fields written back as the JSON a scene file would hold: every kind, references as object
// paths, floats as their shortest decimal, values JSON cannot hold as words.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneDriver.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/TypeRegistry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace {
// Written as its number, not its name: Angry is 1 in the expected JSON.
enum class Mood { Calm, Angry };

// A plain struct inside a list: each element becomes a JSON object with one entry per described
// field.
struct Waypoint {
    Vec2 at{0.0f};
    Ref<GameObject> marker;
    static void describe(StructFields<Waypoint>& f) {
        f.field("at", &Waypoint::at).field("marker", &Waypoint::marker);
    }
};

class Sample : public Behaviour<Sample> {
  public:
    bool on = true;
    int hits = -4;
    // As a double this float is about 0.100000001, but the test expects 0.1, the shortest decimal
    // that reads back as the same float.
    float ratio = 0.1f;
    double exact = 0.1;
    std::string name = "Tank \"A\"";
    Vec3 offset{1.5f, -2.0f, 0.25f};
    Vec4 colour{1.0f, 0.5f, 0.0f, 1.0f};
    // Held as a quaternion but written as three angles in degrees, [0, 90, 0].
    Quat turn = math::euler(0.0f, 90.0f, 0.0f);
    Mood mood = Mood::Angry;
    Ref<GameObject> target;
    Ref<Sample> peer;
    TemplateRef prefab;
    std::vector<Waypoint> route;
    // JSON has no number for NaN or infinity, so this field and the next are expected as the
    // strings "nan" and "-inf".
    float broken = std::numeric_limits<float>::quiet_NaN();
    float far = -std::numeric_limits<float>::infinity();

    static void describe(Describe<Sample>& d) {
        d.field("on", &Sample::on)
            .field("hits", &Sample::hits)
            .field("ratio", &Sample::ratio)
            .field("exact", &Sample::exact)
            .field("name", &Sample::name)
            .field("offset", &Sample::offset)
            .field("colour", &Sample::colour)
            .field("turn", &Sample::turn)
            .field("mood", &Sample::mood)
            .field("target", &Sample::target)
            .field("peer", &Sample::peer)
            .field("prefab", &Sample::prefab)
            .field("route", &Sample::route)
            .field("broken", &Sample::broken)
            .field("far", &Sample::far);
    }
};
} // namespace

TEST(FieldWrite, EveryKindWritesWhatASceneFileWouldHold) {
    Scene scene("Street");
    GameObject& block = scene.create_object("Block");
    GameObject& lamp = scene.create_object("Lamp", &block.transform());
    Sample& s = scene.create_object("Unit").add_component<Sample>();
    Sample& other = lamp.add_component<Sample>();
    s.target = Ref<GameObject>(&lamp);
    s.peer = Ref<Sample>(&other);
    // Although the reference also carries the name "Lamp", the expected output is the object's
    // path in the scene, in the same form as `target`.
    s.prefab = TemplateRef{"Lamp", Ref<GameObject>(&lamp)}; // a scene object used as the original
    // The second waypoint keeps its defaults, to show that an unset reference is written as null.
    s.route = {Waypoint{Vec2(1, 2), Ref<GameObject>(&block)}, Waypoint{}};

    nlohmann::json written = nlohmann::json::object();
    for (const FieldInfo& f : TypeRegistry::info<Sample>().fields) written[f.name] = f.write(s);
    // Objects compare without regard to key order, and numbers by value, so -2 here equals the
    // -2.0 that the vector holds.
    EXPECT_EQ(written, nlohmann::json::parse(R"({
        "on": true, "hits": -4, "ratio": 0.1, "exact": 0.1, "name": "Tank \"A\"",
        "offset": [1.5, -2, 0.25], "colour": [1, 0.5, 0, 1], "turn": [0, 90, 0], "mood": 1,
        "target": {"ref": "Block/Lamp"}, "peer": {"ref": "Block/Lamp"}, "prefab": {"ref": "Block/Lamp"},
        "route": [{"at": [1, 2], "marker": {"ref": "Block"}}, {"at": [0, 0], "marker": null}],
        "broken": "nan", "far": "-inf"})"));

    scene.destroy(lamp);
    // No engine runs frames in this test, so the pending destruction is carried out by hand. `s`
    // sits on another object and stays valid, but `other` lived on the lamp and must not be used
    // after this.
    SceneDriver::flush_destroyed(scene);
    EXPECT_TRUE(TypeRegistry::info<Sample>().field("target")->write(s).is_null()) << "a destroyed target";
}

// The JSON is read into the field's own type and written back, so the result shows what the field
// would keep: a turn of -90 comes back as 270 and 360 as 0. The angles pass through a quaternion,
// hence the tolerance.
TEST(FieldWrite, NormalisingGivesTheValueAsTheFieldHoldsIt) {
    const TypeInfo& info = TypeRegistry::info<Sample>();
    LoadReport report;
    LoadContext ctx;
    ctx.report = &report;
    const nlohmann::json turn = info.field("turn")->normalise(nlohmann::json::parse("[0, -90, 360]"), ctx);
    ASSERT_TRUE(turn.is_array() && turn.size() == 3) << turn;
    EXPECT_NEAR(turn[0].get<double>(), 0.0, 1e-4);
    EXPECT_NEAR(turn[1].get<double>(), 270.0, 1e-4);
    EXPECT_NEAR(turn[2].get<double>(), 0.0, 1e-4);
    // Hex 80 is 128, and 128 / 255 = 0.5019608. The string gives no alpha, which becomes 1.
    EXPECT_EQ(info.field("colour")->normalise("#ff8000", ctx), nlohmann::json::parse("[1, 0.5019608, 0, 1]"));
    EXPECT_EQ(info.field("ratio")->normalise(0.1, ctx), 0.1);
    EXPECT_TRUE(report.ok()) << report.text();
    // The report was still clean on the line before, so the problem found next can only come from
    // this call.
    info.field("hits")->normalise("many", ctx);
    EXPECT_FALSE(report.ok()) << "a value the field cannot hold is reported";
}
