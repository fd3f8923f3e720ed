/*
 * Turns a JSON scene file into live objects in a Scene, a slice of work at a time, so that a
 * caller can spread a load over many calls to step(). Parsing fills a list of object entries,
 * object creation works through that list while adding children and component entries, and field
 * reading comes last, because a field may refer to an object that appears later in the file. The
 * lists hold pointers into the parsed document, so doc_ must stay unchanged until the load ends.
 * Most problems are collected in one report instead of stopping the work, and the state of that
 * report decides at the end whether a scene is handed out.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerNames.h"
#include "platform/core/Scene.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/TypeRegistry.h"

#include <fstream>
#include <sstream>

namespace {
// The keys an object entry may have. A key that create_object starts to read must be added here
// too, or it is reported as unknown.
const char* const k_object_keys[] = {"name",      "id",         "tag",      "layer",   "active",
                                     "transform", "components", "children", "template"};
const char* const k_transform_keys[] = {"position", "rotation", "scale"};

bool is_one_of(const std::string& key, const auto& list) {
    for (const char* k : list) {
        if (key == k) return true;
    }
    return false;
}

/// "line L, column C" of a byte offset in text.
std::string position_of(const std::string& text, std::size_t byte) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}
} // namespace

// Loads into a new scene that the loader owns until take_scene() hands it over. scene_ is a plain
// pointer to it, which the rest of the code uses in both modes.
SceneLoader::SceneLoader(std::filesystem::path file, std::string name, int build_index)
    : file_(std::move(file)), name_(std::move(name)), build_index_(build_index) {
    owned_ = std::make_unique<Scene>(name_, build_index_);
    owned_->set_file(file_.string());
    scene_ = owned_.get();
}

// Template mode: objects go into a scene owned by the caller, which must outlive the load. owned_
// stays empty, so take_scene() returns null here.
SceneLoader::SceneLoader(std::filesystem::path file, Scene& target)
    : file_(std::move(file)), scene_(&target), template_mode_(true) {}

SceneLoader::~SceneLoader() = default;

void SceneLoader::problem(const std::string& path, const std::string& field, const std::string& message) {
    report_.add(LoadProblem{file_text_, path, field, message});
}

// Object creation covers 0.1 to 0.5 and field reading 0.5 to 1. With 30 of 120 objects made, the
// result is 0.1 + 0.4 * 0.25 = 0.2. The object total grows as children are queued, so the share is
// of the entries known so far. An empty list counts as finished, which also avoids dividing by
// zero.
float SceneLoader::progress() const {
    switch (phase_) {
    case Phase::Parse:
        return 0.0f;
    case Phase::Objects:
        return 0.1f +
               0.4f * (objects_todo_.empty() ? 1.0f : float(objects_next_) / float(objects_todo_.size()));
    case Phase::Fields:
        return 0.5f + 0.5f * (fields_todo_.empty() ? 1.0f : float(fields_next_) / float(fields_todo_.size()));
    case Phase::Done:
        return 1.0f;
    }
    return 1.0f;
}

void SceneLoader::parse() {
    // Set before anything can fail, since problem() puts it into each entry.
    file_text_ = file_.string();
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        problem("", "", "cannot open the file");
        phase_ = Phase::Done;
        return;
    }
    // The whole text is kept in one string because position_of must count in the same bytes that
    // the parser read.
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        doc_ = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // The library puts its own exception tag in front of the message; only the part from
        // "parse error" on is kept for the report.
        const std::size_t cut = what.find("parse error");
        if (cut != std::string::npos) what = what.substr(cut);
        // The parser's byte count starts at 1 and position_of takes an offset from 0, so byte 5
        // becomes offset 4. A count of 0 stays 0, because subtracting from it would wrap around.
        problem("", "", "malformed JSON at " + position_of(text, e.byte > 0 ? e.byte - 1 : 0) + ": " + what);
        phase_ = Phase::Done;
        return;
    }
    // The contains test comes before the lookup because operator[] on a non-const document would
    // insert a missing key.
    if (!doc_.is_object() || !doc_.contains("objects") || !doc_["objects"].is_array()) {
        problem("", "objects", "the file must be an object with an \"objects\" list");
        phase_ = Phase::Done;
        return;
    }
    for (auto it = doc_.begin(); it != doc_.end(); ++it) {
        if (it.key() != "objects" && it.key() != "settings" && it.key() != "comment")
            problem("", it.key(), "unknown key");
    }
    if (template_mode_ && doc_["objects"].size() != 1)
        problem("", "objects", "a template holds exactly one root object");
    ctx_.report = &report_;
    ctx_.file = file_text_;
    ctx_.asset_root = AssetLibrary::root();
    // The callback captures this, so the loader must stay at its address for as long as ctx_ or a
    // copy of it is used.
    ctx_.resolve_object = [this](const std::string& ref) { return resolve(ref); };
    ctx_.resolve_template = [this](const std::string& name) { return TemplateLibrary::get(name, report_); };
    ctx_.scene = scene_;
    ctx_.in_template = template_mode_;
    // Root entries have no parent and an empty path. Only the address of each entry is stored, not
    // a copy.
    for (const auto& o : doc_["objects"]) objects_todo_.push_back(PendingObject{&o, nullptr, ""});
    phase_ = Phase::Objects;
}

// Makes one object from its entry and queues its children and components for later. A bad name,
// tag, layer or pose is reported and the rest of the entry is still read, so one load can show
// several problems; an entry that is not an object, or a template that can't be found, is given up
// with all its children.
void SceneLoader::create_object(const PendingObject& p) {
    const nlohmann::json& j = *p.data;
    if (!j.is_object()) {
        problem(p.path, "", "an object entry must be a JSON object");
        return;
    }
    std::string name = "GameObject";
    if (j.contains("name")) {
        if (j["name"].is_string()) {
            name = j["name"].get<std::string>();
        } else {
            problem(p.path, "name", "expected a string");
        }
    }
    // The path names the object in reports: "Door" under "House" becomes "House/Door".
    const std::string path = p.path.empty() ? name : p.path + "/" + name;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!is_one_of(it.key(), k_object_keys)) problem(path, it.key(), "unknown key");
    }

    GameObject* g = nullptr;
    std::string instance_of; // the template an instance was copied from
    if (j.contains("template")) {
        // An instance of a template placed in the scene, with its own name and pose.
        if (!j["template"].is_string()) {
            problem(path, "template", "expected a template name");
            return;
        }
        instance_of = j["template"].get<std::string>();
        GameObject* proto = TemplateLibrary::get(instance_of, report_);
        if (!proto) {
            problem(path, "template", "missing template \"" + instance_of + "\"");
            return;
        }
        g = &scene_->instantiate(*proto, p.parent);
        // The copy arrives with "(Clone)" on its name, so it is renamed either way: to the name in
        // the file, or else to the template's own.
        g->set_name(j.contains("name") ? name : proto->name());
    } else {
        g = &scene_->create_object(name, p.parent);
    }
    if (!p.parent) roots_.push_back(g);

    if (j.contains("id")) {
        if (!j["id"].is_string() || j["id"].get<std::string>().empty()) {
            problem(path, "id", "expected a non-empty string");
        } else if (!ids_.emplace(j["id"].get<std::string>(), g).second) {
            // emplace doesn't replace an entry, so the first object keeps the id and references go
            // on resolving to it.
            problem(path, "id", "duplicate id \"" + j["id"].get<std::string>() + "\"");
        }
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string()) {
            g->set_tag(j["tag"].get<std::string>());
        } else {
            problem(path, "tag", "expected a string");
        }
    }
    if (j.contains("layer")) read_layer(*g, j["layer"], path);
    if (j.contains("active")) {
        if (j["active"].is_boolean()) {
            g->set_active(j["active"].get<bool>());
        } else {
            problem(path, "active", "expected a bool");
        }
    }
    if (j.contains("transform")) {
        const nlohmann::json& t = j["transform"];
        // A copy, so that the path and field set here for reports don't carry over to other
        // objects.
        LoadContext ctx = ctx_;
        ctx.object_path = path;
        if (!t.is_object()) {
            problem(path, "transform", "expected an object");
        } else {
            for (auto it = t.begin(); it != t.end(); ++it) {
                if (!is_one_of(it.key(), k_transform_keys))
                    problem(path, "transform." + it.key(), "unknown key");
            }
            Vec3 v;
            if (t.contains("position")) {
                ctx.field = "transform.position";
                // Each part starts from the object's present value, and an absent key leaves that
                // part alone. A template instance that gives only a position therefore keeps the
                // template's rotation and scale.
                v = g->transform().local_position();
                FieldTraits<Vec3>::read(v, t["position"], ctx);
                g->transform().set_local_position(v);
            }
            if (t.contains("rotation")) {
                ctx.field = "transform.rotation";
                Quat q = g->transform().local_rotation();
                FieldTraits<Quat>::read(q, t["rotation"], ctx);
                g->transform().set_local_rotation(q);
            }
            if (t.contains("scale")) {
                ctx.field = "transform.scale";
                v = g->transform().local_scale();
                FieldTraits<Vec3>::read(v, t["scale"], ctx);
                g->transform().set_local_scale(v);
            }
        }
    }
    if (j.contains("components")) {
        const nlohmann::json& list = j["components"];
        if (!list.is_array()) {
            problem(path, "components", "expected a list");
        } else {
            for (std::size_t i = 0; i < list.size(); ++i)
                read_component_entry(*g, list[i], i, path, instance_of);
        }
    }
    if (j.contains("children")) {
        const nlohmann::json& kids = j["children"];
        if (!kids.is_array()) {
            problem(path, "children", "expected a list");
        } else {
            // Queued after the parent exists, so its transform can be passed on. This grows the
            // list that step() is walking.
            for (const auto& k : kids) objects_todo_.push_back(PendingObject{&k, &g->transform(), path});
        }
    }
}

void SceneLoader::read_layer(GameObject& g, const nlohmann::json& layer, const std::string& path) {
    // Compared as an unsigned 64-bit number: a large value must not wrap into range.
    if (layer.is_number_unsigned() && layer.get<unsigned long long>() <= 31) {
        g.set_layer(static_cast<int>(layer.get<unsigned long long>()));
        return;
    }
    // Reached by names, and also by numbers outside the range: 31 is taken above, while 32 or -1
    // comes here, isn't a string, and ends in the problem below.
    std::string error;
    const std::shared_ptr<const LayerNames> names = LayerNames::current(error);
    if (!error.empty()) problem(path, "layer", error);
    if (layer.is_string()) {
        if (const std::optional<int> index = names->find(layer.get_ref<const std::string&>())) {
            g.set_layer(*index);
            return;
        }
    }
    problem(path, "layer",
            "expected a layer name (" + names->listing() + ") or an integer 0-31, got " +
                field_detail::excerpt(layer));
}

void SceneLoader::read_component_entry(GameObject& g, const nlohmann::json& c, std::size_t index,
                                       const std::string& path, const std::string& instance_of) {
    const std::string where = "components[" + std::to_string(index) + "]";
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        problem(path, where, "a component needs a \"type\" name");
        return;
    }
    const std::string type_name = c["type"].get<std::string>();
    Component* target = nullptr;
    if (!instance_of.empty()) {
        // On a template instance an entry sets fields of the copy's own component of that type
        // (the first one on its root).
        for (const auto& comp : g.components()) {
            if (comp->type_name() == type_name) {
                target = comp.get();
                break;
            }
        }
        if (!target) {
            problem(path, where, "template \"" + instance_of + "\" has no " + type_name + " on its root");
            return;
        }
    } else {
        const TypeInfo* type = TypeRegistry::find(type_name);
        // A type that is registered but has no create function can't be placed from a file and is
        // reported like an unknown one.
        if (!type || !type->create) {
            problem(path, where, "unknown component type \"" + type_name + "\"");
            return;
        }
        target = &g.add_component(type->create());
    }
    // The enabled flag needs no other object, so it is applied at once, while the remaining fields
    // wait until all ids are known.
    read_enabled(*target, c, path);
    fields_todo_.push_back(PendingComponent{target, &c, path});
}

void SceneLoader::read_enabled(Component& component, const nlohmann::json& entry, const std::string& path) {
    if (!entry.contains("enabled")) return;
    if (entry["enabled"].is_boolean()) {
        component.set_enabled(entry["enabled"].get<bool>());
    } else {
        problem(path, component.type_name() + ".enabled", "expected a bool");
    }
}

// Looks up "id" or "id/path". In "door/Hinge/Pin" the id is "door", and "Hinge/Pin" is searched
// for below that object. The result is null when either part isn't found. Ids are complete only
// once every object has been created.
GameObject* SceneLoader::resolve(const std::string& ref) const {
    const std::size_t slash = ref.find('/');
    const std::string id = ref.substr(0, slash);
    auto it = ids_.find(id);
    if (it == ids_.end()) return nullptr;
    if (slash == std::string::npos) return it->second;
    Transform* t = it->second->transform().find(std::string_view(ref).substr(slash + 1));
    return t ? &t->game_object() : nullptr;
}

void SceneLoader::read_fields(const PendingComponent& p) {
    const nlohmann::json& c = *p.data;
    Component& comp = *p.component;
    const TypeInfo& type = comp.type_info();
    LoadContext ctx = ctx_;
    ctx.object_path = p.object_path;
    for (auto it = c.begin(); it != c.end(); ++it) {
        // Both were dealt with when the component was created or matched, so they must not be
        // looked up as fields.
        if (it.key() == "type" || it.key() == "enabled") continue;
        ctx.field = type.name + "." + it.key();
        const FieldInfo* f = type.field(it.key());
        if (!f) {
            ctx.problem("unknown field of " + type.name);
            continue;
        }
        f->read(comp, it.value(), ctx);
    }
}

// Does one slice of the current phase and returns true once the load is over, whether it succeeded
// or not. A file that fails to parse is over after the first call; an empty "objects" list takes
// three, one for each phase.
bool SceneLoader::step() {
    switch (phase_) {
    case Phase::Parse:
        parse();
        break;
    case Phase::Objects: {
        // Breadth first over the work list: children are queued behind their parents.
        std::size_t budget = k_items_per_step;
        while (budget-- > 0 && objects_next_ < objects_todo_.size()) {
            // Taken by value because create_object may append to objects_todo_, and a reference
            // into the vector would dangle when it reallocates.
            const PendingObject p = objects_todo_[objects_next_++];
            create_object(p);
        }
        // Tested after the slice, when the children it queued are already counted, so the phase
        // can't end with some still waiting.
        if (objects_next_ >= objects_todo_.size()) phase_ = Phase::Fields;
        break;
    }
    case Phase::Fields: {
        std::size_t budget = k_items_per_step;
        while (budget-- > 0 && fields_next_ < fields_todo_.size()) read_fields(fields_todo_[fields_next_++]);
        if (fields_next_ >= fields_todo_.size()) finish();
        break;
    }
    case Phase::Done:
        break;
    }
    return phase_ == Phase::Done;
}

// Walks the same list as the field phase, so fields_todo_ must keep its entries after they have
// been read.
void SceneLoader::check_names() {
    // After every object and field exists, so a check can look at any object of the file.
    for (const PendingComponent& p : fields_todo_) {
        const TypeInfo& type = p.component->type_info();
        if (type.checks.empty()) continue;
        LoadContext ctx = ctx_;
        ctx.object_path = p.object_path;
        ctx.field = type.name;
        for (const NameCheck& check : type.checks) check(*p.component, ctx);
    }
}

void SceneLoader::finish() {
    // Runs before the report is judged, since a check can add problems through its context.
    check_names();
    phase_ = Phase::Done;
    // Drops the whole scene when the report isn't ok, so nobody receives a partly loaded one. In
    // template mode there is nothing to drop, and objects already made stay in the target scene.
    if (!report_.ok()) owned_.reset();
}

void SceneLoader::run() {
    while (!step()) {
    }
    // A failed parse goes straight to Done without passing through finish(), so the empty scene is
    // dropped here.
    if (!report_.ok()) owned_.reset();
}

// Call it after step() has returned true: before that, a report without problems would let an
// unfinished scene out. Ownership moves to the caller, so a second call returns null.
std::unique_ptr<Scene> SceneLoader::take_scene() {
    if (!report_.ok()) return nullptr;
    return std::move(owned_);
}
