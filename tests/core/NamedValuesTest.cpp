// Scene data may name enum values and layers: enums by name or by number, layer masks as lists
// of layer names from the content's table, object layers by name or 0-31. Every bad value is a
// located problem, and a message quotes only a short excerpt of it.
#include "tests/core/CoreFixture.h"
#include "tests/support/TempDir.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/LayerMask.h"

#include <string>
#include <vector>

namespace {
// The gap between 1 and 5 is used below: 2 fits the underlying type but belongs to no enumerator,
// so it must be refused.
enum class Mode : std::int32_t { Calm = 0, Angry = 1, Furious = 5 };
// Has no name table, so its values are given as numbers. The one-byte underlying type sets the
// range, which makes 256 and -1 the nearest values outside it.
enum class Plain : std::uint8_t { A, B };
} // namespace
// Must follow the enum, whose enumerators it uses. Messages list the names in the order given
// here.
MH_ENUM_NAMES(Mode, {"Calm", Mode::Calm}, {"Angry", Mode::Angry}, {"Furious", Mode::Furious});

namespace {
class Tuned : public Behaviour<Tuned> {
  public:
    // The initial values count in the tests: a case that leaves out the mode expects Calm, so an
    // absent key has to leave the field alone.
    Mode mode = Mode::Calm;
    Plain plain = Plain::A;
    LayerMask mask = 0u;
    std::string label;
    // The strings are both the keys read from scene files and the names in messages, as in
    // "Tuned.mask[1]". Renaming one breaks the expected texts below.
    static void describe(Describe<Tuned>& d) {
        d.field("mode", &Tuned::mode)
            .field("plain", &Tuned::plain)
            .field("mask", &Tuned::mask)
            .field("label", &Tuned::label);
    }
};

class NamedValues : public CoreTest {
  protected:
    // The files have to be on disk before set_content_root reads the scene list, and the type has
    // to be registered before a scene that uses it is loaded. The library is cleared first so that
    // nothing read for an earlier test is kept.
    void SetUp() override {
        CoreTest::SetUp();
        TypeRegistry::add<Tuned>();
        std::filesystem::create_directories(dir_ / "scenes");
        write_bytes(dir_ / "scenes/index.json", R"({"scenes": ["One"]})");
        write_bytes(dir_ / "layers.json", R"({"layers": {"0": "Default", "8": "Ground", "31": "Last"}})");
        AssetLibrary::clear();
        AssetLibrary::set_root(dir_.path());
        LoadReport r;
        ASSERT_TRUE(SceneManager::set_content_root(dir_.path(), r)) << r.text();
    }
    /// Loads one object with the given extra keys; the report's text ("" when it loaded).
    std::string load(const std::string& object_keys) {
        // The keys are pasted directly after the name, so a non-empty argument must begin with a
        // comma. The file is rewritten on each call, which lets one test load many variants.
        write_bytes(dir_ / "scenes/One.json", R"({"objects": [{"name": "A")" + object_keys + "}]}");
        LoadReport report;
        return SceneManager::load_now("One", report) ? "" : report.text();
    }
    // Looks the component up anew on each call, because every successful load replaces the scene.
    // It dereferences without a check, so call it only after a load that succeeded with a Tuned on
    // the object.
    const Tuned& tuned() { return *SceneManager::active_scene()->find("A")->get_component<Tuned>(); }
    TempDir dir_;
};
} // namespace

TEST_F(NamedValues, EnumsAndMasksReadNamesAndNumbers) {
    struct Case {
        std::string fields;
        Mode mode;
        std::uint32_t mask;
    };
    // A list sets one bit per entry: layers 0 and 8 give 1 + 256 = 257 = 0x101, the same as the
    // plain number in the second case. A number inside a list is a layer index and not a mask, so
    // "Last" and 3 give bits 31 and 3, 0x80000008. As a whole mask, -1 and 4294967295 both mean
    // all 32 bits.
    const std::vector<Case> cases = {
        {R"("mode": "Angry", "mask": ["Default", "Ground"])", Mode::Angry, 0x101u},
        {R"("mode": 5, "mask": 257)", Mode::Furious, 0x101u},
        {R"("mode": "Furious", "mask": ["Last", 3])", Mode::Furious, 0x80000008u},
        {R"("mode": 0, "mask": -1)", Mode::Calm, 0xffffffffu},
        {R"("mask": 4294967295)", Mode::Calm, 0xffffffffu},
        {R"("mask": [])", Mode::Calm, 0u},
    };
    for (const Case& c : cases) {
        // Has to be an assertion that ends the test: after a refused load, tuned() would read the
        // wrong scene or a null pointer.
        ASSERT_EQ(load(R"(, "components": [{"type": "Tuned", )" + c.fields + "}]"), "") << c.fields;
        EXPECT_EQ(tuned().mode, c.mode) << c.fields;
        EXPECT_EQ(tuned().mask.bits, c.mask) << c.fields;
    }
    ASSERT_EQ(load(R"(, "components": [{"type": "Tuned", "plain": 1}])"), "");
    EXPECT_EQ(tuned().plain, Plain::B);
}

TEST_F(NamedValues, BadEnumsMasksAndLayersAreLocatedProblems) {
    struct Case {
        std::string keys;
        std::string expected;
    };
    // The expected texts may be just the start of a message, since they are searched for within
    // the report. Names are case-sensitive ("angry" fails). The value 4294967296 is 2^32: cut to
    // 32 bits it would become 0, a valid mask and a valid layer, so the range must be checked
    // before narrowing.
    const std::vector<Case> cases = {
        {R"(, "components": [{"type": "Tuned", "mode": "angry"}])",
         "A: Tuned.mode: expected one of Calm, Angry, Furious (or its number), got \"angry\""},
        {R"(, "components": [{"type": "Tuned", "mode": 2}])", "A: Tuned.mode: expected one of Calm"},
        {R"(, "components": [{"type": "Tuned", "mode": 1.5}])", "A: Tuned.mode: expected one of Calm"},
        {R"(, "components": [{"type": "Tuned", "plain": 256}])",
         "A: Tuned.plain: expected an integer enum value, got 256"},
        {R"(, "components": [{"type": "Tuned", "plain": -1}])",
         "A: Tuned.plain: expected an integer enum value, got -1"},
        {R"(, "components": [{"type": "Tuned", "mask": ["Default", "Sky"]}])",
         "A: Tuned.mask[1]: expected a layer name (Default (0), Ground (8), Last (31)) or 0-31, got \"Sky\""},
        {R"(, "components": [{"type": "Tuned", "mask": [32]}])", "A: Tuned.mask[0]: expected a layer name"},
        {R"(, "components": [{"type": "Tuned", "mask": 4294967296}])",
         "A: Tuned.mask: expected a layer mask -1 or 0 to 4294967295, got 4294967296"},
        {R"(, "components": [{"type": "Tuned", "mask": -2}])",
         "A: Tuned.mask: expected a layer mask -1 or 0"},
        {R"(, "components": [{"type": "Tuned", "mask": "Ground"}])",
         "A: Tuned.mask: expected a layer mask (a number or a list"},
        {R"(, "layer": 32)",
         "A: layer: expected a layer name (Default (0), Ground (8), Last (31)) or an integer 0-31, got 32"},
        {R"(, "layer": -1)", "A: layer: expected a layer name"},
        {R"(, "layer": 4294967296)", "A: layer: expected a layer name (Default (0), Ground (8), Last (31)) "
                                     "or an integer 0-31, got 4294967296"},
        {R"(, "layer": "Sky")", "A: layer: expected a layer name"},
        {R"(, "layer": 8.5)", "A: layer: expected a layer name"},
    };
    for (const Case& c : cases) {
        const std::string text = load(c.keys);
        // Searches rather than compares, because the report also holds the file's location in
        // front of the message.
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.keys << "\ngot:\n" << text;
    }
}

TEST_F(NamedValues, ObjectLayersByNameOrNumber) {
    // Index 31 is the highest one allowed and is tried both by name and by number, as is index 0.
    for (const auto& [value, layer] : std::vector<std::pair<std::string, int>>{
             {"\"Ground\"", 8}, {"\"Last\"", 31}, {"31", 31}, {"0", 0}, {"\"Default\"", 0}}) {
        ASSERT_EQ(load(R"(, "layer": )" + value), "") << value;
        EXPECT_EQ(SceneManager::active_scene()->find("A")->layer(), layer) << value;
    }
}

TEST_F(NamedValues, WithoutALayerTableOnlyDefaultHasAName) {
    // SetUp has already written a table. Removing the file is not enough if its contents were read
    // before, so the library is cleared as well.
    std::filesystem::remove(dir_ / "layers.json");
    AssetLibrary::clear();
    EXPECT_EQ(load(R"(, "layer": "Default")"), "");
    // The list of known names in the message shrinks to the built-in one, which shows that Ground
    // and Last did not linger.
    EXPECT_NE(load(R"(, "layer": "Ground")").find("expected a layer name (Default (0)) or an integer 0-31"),
              std::string::npos);
}

TEST_F(NamedValues, ABrokenLayerTableIsReported) {
    // In order: an index above 31, one name for two layers, an empty name, a top level that is no
    // object, then ignore entries with an unknown name, a negative index, one layer instead of
    // two, and a string in place of the list.
    for (const char* table :
         {R"({"layers": {"40": "Far"}})", R"({"layers": {"1": "A", "2": "A"}})", R"({"layers": {"1": ""}})",
          R"([1, 2])", R"({"layers": {"1": "A"}, "ignore": [["A", "Nowhere"]]})",
          R"({"layers": {"1": "A"}, "ignore": [["A", -1]]})", R"({"layers": {"1": "A"}, "ignore": [["A"]]})",
          R"({"layers": {"1": "A"}, "ignore": "A"})"}) {
        write_bytes(dir_ / "layers.json", table);
        AssetLibrary::clear();
        // None of these tables defines Ground, so the load would be refused in any case. What
        // counts is that the report names the table's file.
        const std::string text = load(R"(, "layer": "Ground")");
        EXPECT_NE(text.find("layers.json"), std::string::npos) << table << "\ngot:\n" << text;
    }
}

TEST_F(NamedValues, MessagesQuoteAShortEscapedExcerpt) {
    // Nested as deep as the JSON reader takes, and a long string with control characters: each
    // message stays one short line.
    std::string deep(150, '[');
    // Closing all 150 brackets keeps the JSON well formed, so the text reaches the check of the
    // field instead of failing in the parser.
    deep += std::string(150, ']');
    const std::string text = load(R"(, "components": [{"type": "Tuned", "mode": )" + deep + "}]");
    EXPECT_NE(text.find("Tuned.mode: expected one of Calm, Angry, Furious (or its number), got [[[["),
              std::string::npos)
        << text.substr(0, 400);
    // The excerpt shows at least four brackets but fewer than 60 in a row, so the value was cut.
    EXPECT_EQ(text.find(std::string(60, '[')), std::string::npos) << text.substr(0, 400);
    // The raw string hands the escapes to the JSON reader, which turns them into a real newline
    // and a quote. They lie behind 500 letters, well past the cut.
    const std::string long_text =
        load(R"(, "components": [{"type": "Tuned", "mode": ")" + std::string(500, 'x') + R"(\n\"end"}])");
    // Together with the next check this puts the excerpt between 30 and 59 letters, without fixing
    // its exact length.
    EXPECT_NE(long_text.find("got \"" + std::string(30, 'x')), std::string::npos) << long_text;
    EXPECT_EQ(long_text.find(std::string(60, 'x')), std::string::npos) << long_text;
    EXPECT_EQ(long_text.find("end"), std::string::npos) << long_text;
    // This value is short enough to be quoted whole, so the escaping shows: the quote keeps a
    // backslash and the control character appears as \x01.
    EXPECT_NE(load(R"(, "components": [{"type": "Tuned", "mode": "a\"b\u0001"}])").find(R"(got "a\"b\x01")"),
              std::string::npos);
}
