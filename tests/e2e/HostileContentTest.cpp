// Hostile content through the real game: every file a level designer (or a fuzzer) can break
// ends the game with exit code 2 and a message naming the file, object and field, quoting at
// most a short, escaped excerpt of the bad value; nothing crashes, hangs or eats memory, and no
// library exception id reaches the player.
#include "tests/support/RunGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One content file of a case. The test writes `text` to disk byte for byte before the game starts,
// so it may hold broken JSON or bytes that are not valid UTF-8.
struct File {
    std::string path; // relative to the content folder
    std::string text;
};

// One row of the table. Rows are brace-initialised by position, so the order of these members is
// part of the table's format. A row that stops after `expected` leaves `make` empty.
struct HostileCase {
    // Serves both as the suffix of the case's folder and as the GoogleTest parameter name, so it
    // must be unique, not empty, and made of letters, digits and underscores.
    const char* name;
    std::vector<File> files;                   // scenes/Start.json among them
    std::vector<std::string> expected;         // each must appear in the output
    std::function<void(const fs::path&)> make; // anything files cannot say (links, folders)
};

// Builds a scene whose objects are nested `depth` deep; depth 1 gives {"objects": [{"name": "N",
// "children": []}]}. Each object adds two JSON levels, its braces and its list, on top of the
// outer two. So 70 objects make 142 levels, which stays under the parser's limit of 200 and
// reaches the limit of 64 objects, while 20000 objects make 40002 levels and fail in the parser.
// With 64 the template is at the object limit by itself and only becomes too deep once placed at
// A/B.
std::string nested_objects(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    // Closes in reverse order of opening, list before object. The count must match the loop above,
    // or the text would fail as malformed JSON instead of by its depth.
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// Returns `depth` opening brackets followed by as many closing ones, so 2 gives [[]]. The depth
// must not be negative, because the cast would turn it into a huge length. Inside scene_with the
// 150 lists sit under five more levels, 155 in all, so the parser's limit of 200 is not hit and
// the enum field itself has to reject the value.
std::string nested_lists(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Wraps component JSON in a scene with a single object. The argument is pasted in unchecked, as
// the inside of a list, so it is one or more objects separated by commas. The object's name is why
// the expected messages of these rows start with "Thing:".
std::string scene_with(const std::string& components) {
    return R"({"objects": [{"name": "Thing", "components": [)" + components + "]}]}";
}

// A walkable ground and one static collider far away at `position`.
std::string far_collider_scene(const std::string& position) {
    // `position` is pasted in as JSON text, so it must be a whole array such as "[100000, 0, 0]".
    // The surface sits on the ground object, which is why the expected messages name Ground and
    // not Far.
    return R"({"objects": [{"name": "Ground", "components": [{"type": "BoxCollider", "size": [40, 1, 40]},
                                                           {"type": "NavMeshSurface"}]},
                           {"name": "Far", "transform": {"position": )" +
           position + R"(}, "components": [{"type": "BoxCollider"}]}]})";
}

// A fragment without outer braces; the animation rows add them. It defines the clip "idle" that
// their innermost states play, which leaves the cycle of default states as the thing to report.
const std::string k_clip = R"("clips": {"idle": {"length": 1}})";

// Builds the table that feeds the test below. To add a case, add a row; the test body needs no
// change unless the case needs a new kind of check.
std::vector<HostileCase> cases() {
    // Positions in the expected texts are counted from the literal bytes, so editing a row's JSON
    // can shift them. In binary_bytes the text up to the bracket is 13 characters long, so the bad
    // byte is at column 14. That row also passes the length 17 explicitly: 13 characters plus four
    // raw bytes. In binary_in_a_string the name's opening quote is column 23 and the bad byte
    // column 24.
    return {
        // Numbers beyond any range.
        {"position_1e400",
         {{"scenes/Start.json",
           "{\"objects\": [\n {\"name\": \"A\", \"transform\": {\"position\": [1e400, 0, 0]}}]}"}},
         {"malformed JSON at line 2, column", "number overflow parsing '1e400'"}},
        {"template_1e400",
         {{"scenes/Start.json", R"({"objects": [{"name": "A", "template": "Far"}]})"},
          {"templates/Far.json", R"({"objects": [{"name": "Far", "transform": {"scale": [1, 1e400, 1]}}]})"}},
         {"Far.json: malformed JSON at line 1", "1e400"}},
        {"burst_count_1e19",
         {{"scenes/Start.json",
           scene_with(R"({"type": "ParticleSystem", "bursts": [{"time": 0, "count": 1e19}]})")}},
         {"Thing: ParticleSystem.bursts[0].count: expected an integer from -2147483648 to 2147483647, got "
          "1e+19"}},
        {"int_3e9",
         {{"scenes/Start.json", scene_with(R"({"type": "ParticleSystem", "max_particles": 3e9})")}},
         {"ParticleSystem.max_particles: expected an integer from -2147483648 to 2147483647, got "
          "3000000000.0"}},
        {"float_1e300",
         {{"scenes/Start.json", scene_with(R"({"type": "Spinner", "degrees_per_second": 1e300})")}},
         {"Spinner.degrees_per_second: expected a finite number within +-3.40282e+38, got 1e+300"}},
        {"vector_1e300",
         {{"scenes/Start.json", R"({"objects": [{"name": "A", "transform": {"scale": [1, 1e300, 1]}}]})"}},
         {"A: transform.scale: expected a vector3, element 1 as a finite number"}},
        // Values that are numbers but nonsense.
        {"negative_mass",
         {{"scenes/Start.json", scene_with(R"({"type": "Rigidbody", "mass": -1})")}},
         {"Thing: Rigidbody.mass: expected above 0, got -1"}},
        {"box_size_negative",
         {{"scenes/Start.json", scene_with(R"({"type": "BoxCollider", "size": [0, -1, 0]})")}},
         {"Thing: BoxCollider.size: expected each element 0 or more, got [0, -1, 0]"}},
        {"nav_cell_size_zero",
         {{"scenes/Start.json", scene_with(R"({"type": "NavMeshSurface", "settings": {"cell_size": 0}})")}},
         {"Thing: NavMeshSurface.settings.cell_size: expected above 0, got 0"}},
        // Unbounded work.
        {"navmesh_collider_at_1e30",
         {{"scenes/Start.json",
           R"({"objects": [{"name": "Ground", "components": [{"type": "BoxCollider", "size": [40, 1, 40]}, {"type": "NavMeshSurface"}]},
                                    {"name": "Far", "transform": {"position": [1e30, 0, 0]}, "components": [{"type": "BoxCollider"}]}]})"}},
         {"Start.json: Ground: NavMeshSurface: the navmesh of scene 'Start' is not built", "nav/max_cells"}},
        {"navmesh_collider_at_1e5",
         {{"scenes/Start.json", far_collider_scene("[100000, 0, 0]")}},
         {"Ground: NavMeshSurface: the navmesh of scene 'Start' is not built", "the limit is 4000000 cells"}},
        {"navmesh_collider_at_1e4",
         {{"scenes/Start.json", far_collider_scene("[0, 0, 10000]")}},
         {"Ground: NavMeshSurface: the navmesh of scene 'Start' is not built", "the limit is 4000000 cells"}},
        {"nav_cell_size_negative",
         {{"scenes/Start.json",
           scene_with(R"({"type": "NavMeshSurface", "settings": {"cell_size": -0.3}})")}},
         {"Thing: NavMeshSurface.settings.cell_size: expected above 0, got -0.3"}},
        {"animation_default_names_itself",
         {{"scenes/Start.json",
           scene_with(R"({"type": "Animator", "controller": {"asset": "anim/loop.json"}})")},
          {"anim/loop.json", "{" + k_clip + R"(, "layers": [{"default_state": "M", "states": [
              {"name": "M", "default_state": "M", "states": [{"name": "idle", "clip": "idle"}]}]}]})"}},
         {"Thing: Animator.controller: cannot load asset \"anim/loop.json\"",
          "layers[0].states[0].default_state", "form a cycle: \"M\" -> \"M\""}},
        {"animation_defaults_a_b_a",
         {{"scenes/Start.json",
           scene_with(R"({"type": "Animator", "controller": {"asset": "anim/loop.json"}})")},
          {"anim/loop.json", "{" + k_clip + R"(, "layers": [{"default_state": "A", "states": [
              {"name": "A", "default_state": "B", "states": [{"name": "idle", "clip": "idle"}]},
              {"name": "B", "default_state": "A", "states": [{"name": "idle", "clip": "idle"}]}]}]})"}},
         {"form a cycle: \"A\" -> \"B\" -> \"A\""}},
        {"sound_of_1e9_seconds",
         {{"scenes/Start.json",
           scene_with(R"({"type": "AudioSource", "clip": {"asset": "audio/long.json"}})")},
          {"audio/long.json", R"({"layers": [{"wave": "sine", "length": 1e9}]})"}},
         {"audio/long.json: /layers/0: the layer ends after 600"}},
        {"objects_20000_deep",
         {{"scenes/Start.json", nested_objects(20000)}},
         {"malformed JSON at line 1, column", "nested deeper than 200 levels"}},
        {"objects_70_deep",
         {{"scenes/Start.json", nested_objects(70)}},
         {"objects nested deeper than 64 levels"}},
        {"template_placed_too_deep",
         {{"scenes/Start.json",
           R"({"objects": [{"name": "A", "children": [{"name": "B", "template": "Tall"}]}]})"},
          {"templates/Tall.json", nested_objects(64)}},
         {"A/B: template: template \"Tall\" is 64 levels deep"}},
        {"enum_deeply_nested",
         {{"scenes/Start.json",
           scene_with(R"({"type": "Image", "fill_method": )" + nested_lists(150) + "}")}},
         {"Image.fill_method: expected one of none, horizontal, vertical, radial (or its number), got "
          "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[..."}},
        {"enum_long_binary_string",
         {{"scenes/Start.json",
           scene_with(R"({"type": "Image", "fill_method": ")" + std::string(5000, 'x') + "\\u0001\"}")}},
         {"got \"" + std::string(39, 'x') + "...\n"}},
        {"binary_bytes",
         {{"scenes/Start.json",
           std::string("{\"objects\": [\x01\x02\xff\xfe", 17) + std::string(2000, '\x80')}},
         {"malformed JSON at line 1, column 14", "<U+0001>"}},
        {"binary_in_a_string",
         {{"scenes/Start.json", "{\"objects\": [{\"name\": \"\xff\xfe\x01\"}]}"}},
         {"malformed JSON at line 1, column 24", "ill-formed UTF-8 byte", "\\xff"}},
        {"binary_object_name_and_key",
         {{"scenes/Start.json", "{\"objects\": [{\"name\": \"A\\u0007\\u001b[2J" + std::string(1000, 'n') +
                                    "\", \"k\\u0000ey\": 1}]}"}},
         {"A\\x07\\x1b[2J", "k\\x00ey: unknown key"}},
        // Names that leave the content folder.
        {"template_absolute_path",
         {{"scenes/Start.json", R"({"objects": [{"name": "A", "template": "/etc/hostname"}]})"}},
         {"A: template: invalid template name: the name \"/etc/hostname.json\" is an absolute path"}},
        {"template_dot_dot",
         {{"scenes/Start.json",
           scene_with(R"({"type": "TemplateSpawner", "prefab": {"template": "../scenes/Start"}})")}},
         {"Thing: TemplateSpawner.prefab: invalid template name", "steps out with \"..\""}},
        {"asset_absolute_path",
         {{"scenes/Start.json",
           scene_with(R"({"type": "AudioSource", "clip": {"asset": "/etc/hostname"}})")}},
         {"AudioSource.clip: cannot load asset \"/etc/hostname\": the name \"/etc/hostname\" is an absolute "
          "path"}},
        {"template_link_out",
         {{"scenes/Start.json", R"({"objects": [{"name": "A", "template": "Out"}]})"}},
         {"A: template: invalid template name: the name \"Out.json\" leads through a link outside the "
          "content folder"},
         [](const fs::path& dir) {
             // The link's target is a well-formed template, so the expected message can only come
             // from where the link leads, not from what the file holds. The temporary stream
             // closes at the end of the statement, so the text is on disk before the game runs.
             std::ofstream(dir / "outside.json") << R"({"objects": [{"name": "Out"}]})";
             fs::create_directories(dir / "content_only");
             // The link carries the name that the scene's template "Out" resolves to, while its
             // target lies one level above templates/. create_symlink makes no parent folders and
             // throws on failure, so templates/ must exist by now.
             fs::create_symlink(dir / "outside.json", dir / "templates" / "Out.json");
         }},
        // Clearer messages.
        {"cyclic_template_reported_once",
         {{"scenes/Start.json",
           R"({"objects": [{"name": "One", "template": "A"}, {"name": "Two", "template": "A"}]})"},
          {"templates/A.json",
           R"({"objects": [{"name": "A", "children": [{"name": "Inner", "template": "B"}]}]})"},
          {"templates/B.json",
           R"({"objects": [{"name": "B", "children": [{"name": "Back", "template": "A"}]}]})"}},
         {"template \"A\" contains itself (\"A\" -> \"B\" -> \"A\")"}},
        {"folder_in_place_of_template",
         {{"scenes/Start.json", R"({"objects": [{"name": "A", "template": "Dir"}]})"}},
         {"templates/Dir.json: is a folder, not a file"},
         [](const fs::path& dir) { fs::create_directories(dir / "templates" / "Dir.json"); }},
        {"folder_in_place_of_asset",
         {{"scenes/Start.json", scene_with(R"({"type": "AudioSource", "clip": {"asset": "audio"}})")}},
         {"AudioSource.clip: cannot load asset \"audio\"", "is a folder, not a file"},
         [](const fs::path& dir) { fs::create_directories(dir / "audio"); }},
        {"settings_defaults_1e400",
         {{"scenes/Start.json", R"({"objects": []})"},
          {"settings/defaults.json", R"({"audio": {"master": 1e400}})"}},
         {"malformed default settings", "defaults.json:1:", "number overflow parsing '1e400'"}},
        {"scene_list_1e400",
         {{"scenes/Start.json", R"({"objects": []})"},
          {"scenes/index.json", R"({"scenes": ["Start"], "x": -1e400})"}},
         {"index.json: cannot read the scene list: malformed JSON at line 1"}},
    };
}

// Adds no state of its own; it only ties the suite to HostileCase so that GetParam() returns a
// row.
class HostileContentTest : public ::testing::TestWithParam<HostileCase> {};

} // namespace

// Runs once per row: lay out the folder, run the game on it, then check the exit code and the
// output. The checks after the loop over `expected` are the same for every row, so a new row must
// satisfy them too. Some rows carry 1000 to 5000 bytes of filler, and echoing the longest in full
// would break the size limit by itself.
TEST_P(HostileContentTest, EndsWithExitTwoAndALocatedShortMessage) {
    const HostileCase& c = GetParam();
    ContentDir dir(std::string("hostile_") + c.name);
    for (const File& f : c.files) {
        // An ofstream does not create folders and would fail silently, leaving the case without
        // its file.
        fs::create_directories((dir.path() / f.path).parent_path());
        // Binary mode keeps line ends and odd bytes exactly as the row gives them, and truncation
        // replaces a file already at that path.
        std::ofstream(dir.path() / f.path, std::ios::binary | std::ios::trunc) << f.text;
    }
    // Runs after the files are written, so it can build on them. Calling an empty std::function
    // would throw, hence the test.
    if (c.make) c.make(dir.path());
    const GameRun run = run_game({"--headless", "--frames", "3", "--assets", dir.path().string(),
                                  "--data-dir", (dir.path() / "data").string()});
    // The checks from here on are EXPECT, not ASSERT, so one run shows the wrong exit code
    // together with any missing or unwanted text.
    EXPECT_EQ(run.exit_code, 2) << run.output;
    for (const std::string& e : c.expected)
        EXPECT_NE(run.output.find(e), std::string::npos) << "missing: " << e << "\n"
                                                         << run.output.substr(0, 4000);
    // nlohmann::json starts its exception texts with an id such as
    // [json.exception.out_of_range.406]. The useful rest, like "number overflow parsing '1e400'",
    // is expected by some rows, so only the id has to go.
    EXPECT_EQ(run.output.find("json.exception"), std::string::npos) << "a library id reached the player";
    EXPECT_EQ(run.output.find("parse error at"), std::string::npos) << "the position is printed once";
    // A template that exists but cannot be used must be reported for its real fault, not as absent
    // as well.
    EXPECT_EQ(run.output.find("missing template"), std::string::npos) << run.output.substr(0, 4000);
    // A bad value is quoted, not dumped: the whole report stays a few lines long.
    EXPECT_LT(run.output.size(), 3000u) << run.output.substr(0, 4000);
    // The loop variable is unsigned because plain char may be signed: byte 0xff would then be -1
    // and fail the comparison with 0x20. As written, bytes from 0x80 up pass, so UTF-8 text is
    // allowed, while an escape byte or a carriage return fails.
    for (unsigned char ch : run.output)
        EXPECT_TRUE(ch >= 0x20 || ch == '\n' || ch == '\t')
            << "a raw control byte " << int(ch) << " was echoed";
}

INSTANTIATE_TEST_SUITE_P(Table, HostileContentTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& param_info) {
                             // Names each test after its row instead of its index, so a failure or
                             // a filter still points to the same case when rows are added or
                             // moved.
                             return std::string(param_info.param.name);
                         });
