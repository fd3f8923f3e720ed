// Every registered component type and every shipped scene and template, driven from the
// registry and the content folder (so a new type or file is covered without a new test):
// each type constructs, loads an entry without fields, clones and is destroyed; each shipped
// file loads without a problem; and every delayed call game code names is a registered method
// of its own class.
#include "platform/core/CloneMap.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/TypeRegistry.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {
std::vector<std::filesystem::path> json_files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() == ".json" && e.path().filename() != "index.json") out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(Registry, EveryTypeConstructsLoadsWithoutFieldsClonesAndIsDestroyed) {
    TempDir dir;
    std::filesystem::create_directories(dir / "scenes");
    write_bytes(dir / "scenes/index.json", R"({"scenes": ["Every"]})");
    TestWorld world(dir.path());
    const std::vector<const TypeInfo*> types = TypeRegistry::all();
    nlohmann::json objects = nlohmann::json::array();
    for (const TypeInfo* t : types) {
        if (!t->create) continue; // abstract bases
        objects.push_back({{"name", t->name}, {"components", {{{"type", t->name}}}}});
    }
    ASSERT_GT(objects.size(), 0u);
    write_bytes(dir / "scenes/Every.json", nlohmann::json{{"objects", objects}}.dump());
    ASSERT_TRUE(world.load("Every"));
    world.frames(2);
    for (const TypeInfo* t : types) {
        if (!t->create) continue;
        SCOPED_TRACE(t->name);
        GameObject* original = world.scene().find(t->name);
        // A blast and a lifetime of 0 remove their own object on their first frame, and a
        // floating text once faded (the loop runs a frame per type): by design.
        static const std::set<std::string> removes_itself = {"MyExplosion", "DestroyObject",
                                                             "ScoreTextScript"};
        if (!original && removes_itself.count(t->name)) continue;
        ASSERT_NE(original, nullptr);
        const auto has_type = [t](const GameObject& g) {
            for (const auto& c : g.components()) {
                if (&c->type_info() == t) return true;
            }
            return false;
        };
        ASSERT_TRUE(has_type(*original));
        GameObject& copy = world.scene().instantiate(*original);
        EXPECT_TRUE(has_type(copy)) << "the clone carries the component";
        const Ref<GameObject> original_ref(original), copy_ref(&copy);
        world.scene().destroy(*original);
        world.scene().destroy(copy);
        world.frames(1);
        EXPECT_FALSE(original_ref) << "destroyed";
        EXPECT_FALSE(copy_ref) << "destroyed";
    }
}

TEST(ShippedContent, EveryShippedSceneAndTemplateLoadsWithoutAProblem) {
    TestWorld world;
    const std::filesystem::path assets = std::filesystem::path(MH_SOURCE_DIR) / "assets";
    const auto scenes = json_files(assets / "scenes");
    const auto templates = json_files(assets / "templates");
    ASSERT_FALSE(scenes.empty());
    ASSERT_FALSE(templates.empty());
    for (const auto& file : scenes) {
        SceneLoader loader(file, file.stem().string(), -1);
        loader.run();
        EXPECT_TRUE(loader.report().ok()) << loader.report().text();
        EXPECT_TRUE(loader.take_scene()) << file;
    }
    for (const auto& file : templates) {
        LoadReport report;
        EXPECT_NE(TemplateLibrary::get(file.stem().string(), report), nullptr) << file << "\n"
                                                                               << report.text();
    }
}

TEST(ShippedContent, EveryDelayedCallInGameCodeNamesARegisteredMethodOfItsClass) {
    reset_test_statics();
    // invoke("Name", ...), invoke_repeating("Name", ...), cancel_invoke("Name") and
    // is_invoking("Name") in a game source file name a method of the class the file is named after.
    const std::regex call(R"re(\b(invoke|invoke_repeating|cancel_invoke|is_invoking)\(\s*"([^"]+)")re");
    std::set<std::string> seen;
    for (const char* folder : {"flow", "menus", "hero", "enemies", "damage", "wanted", "ads"}) {
        const std::filesystem::path dir = std::filesystem::path(MH_SOURCE_DIR) / folder;
        if (!std::filesystem::exists(dir)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            std::string cls = e.path().stem().string();
            // A class split over several files by topic: "MyThirdPersonCharacterAttacks.cpp".
            const TypeInfo* type = TypeRegistry::find(cls);
            for (std::size_t cut = cls.size(); !type && cut > 0; --cut)
                type = TypeRegistry::find(cls.substr(0, cut));
            for (auto it = std::sregex_iterator(source.begin(), source.end(), call);
                 it != std::sregex_iterator(); ++it) {
                const std::string method = (*it)[2];
                seen.insert(method);
                ASSERT_NE(type, nullptr) << e.path() << " names a delayed call but is no registered class";
                EXPECT_NE(type->method(method), nullptr) << e.path().filename() << ": " << (*it)[1] << "(\""
                                                         << method << "\") names no method of " << type->name;
            }
        }
    }
    // The scan reads the real sources: the level flow's success delay is among what it saw.
    EXPECT_TRUE(seen.count("OnSuccess")) << "the scan found none of the game's delayed calls";
}

TEST(SourceLayout, EachFolderIncludesOnlyTheFoldersBelowIt) {
    // The one order of the folders, bottom first: each folder and the folders it may include
    // (besides its own). The engine includes no game folder; among the game folders the level
    // flow and the meter are at the bottom, the damage model above them, then the enemies and the
    // hero; the registrations and the executable on top. docs/architecture.md explains it.
    const std::vector<std::pair<std::string, std::set<std::string>>> order = {
        {"platform", {}},
        {"ads", {"platform"}},
        {"flow", {"platform", "ads"}},
        {"menus", {"platform", "ads", "flow"}},
        {"wanted", {"platform", "flow"}},
        {"damage", {"platform", "flow", "wanted"}},
        {"enemies", {"platform", "flow", "wanted", "damage"}},
        {"hero", {"platform", "flow", "wanted", "damage", "enemies"}},
        {"game", {"platform", "ads", "flow", "menus", "wanted", "damage", "enemies", "hero"}},
        {"app", {"platform", "ads", "flow", "menus", "wanted", "damage", "enemies", "hero", "game"}},
    };
    // The table itself has no cycle: a folder may only include folders listed before it.
    std::set<std::string> listed; // the folders listed so far, then all of them
    for (const auto& [folder, allowed] : order) {
        for (const std::string& lower : allowed)
            EXPECT_TRUE(listed.count(lower))
                << folder << " may include " << lower << ", which is not below it";
        listed.insert(folder);
    }
    const std::regex include(R"re(#include\s+"([a-z]+)/)re");
    std::set<std::string> scanned;
    for (const auto& [folder, allowed] : order) {
        for (const auto& e :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(MH_SOURCE_DIR) / folder)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            scanned.insert(e.path().filename().string());
            std::ifstream in(e.path());
            for (std::string line; std::getline(in, line);) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string to = m[1].str();
                if (to == folder || !listed.count(to)) continue; // its own folder, or none of ours
                EXPECT_TRUE(allowed.count(to)) << e.path().lexically_relative(MH_SOURCE_DIR) << " includes "
                                               << to << "/, which " << folder << "/ may not";
            }
        }
    }
    EXPECT_TRUE(scanned.count("AdScript.cpp") && scanned.count("Scene.h") &&
                scanned.count("DamageManager.cpp") && scanned.count("SceneChecker.cpp"))
        << "the scan read the sources";
}
