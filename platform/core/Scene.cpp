/*
 * Owns a scene's objects and drives their components through waking, the frame passes and
 * destruction. Attaching or cloning leads to refresh_component, which compares what a component
 * should be with what it is and runs the hooks for the difference. Three lists, indexed by hook,
 * feed the update passes; removal only empties a slot, because a pass may be walking the list, and
 * compact_lists closes the gaps later. Destruction has two stages: destroy marks and queues, then
 * flush_destroyed runs the last hooks and frees. Until begin has run, and while building_ is above
 * zero, no waking happens.
 */
#include "platform/core/Scene.h"

#include "platform/app/Log.h"
#include "platform/core/CloneMap.h"
#include "platform/core/FrameProfile.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace {
// Lets a delayed destruction fire on its intended frame despite rounding in the summed time.
constexpr double k_time_epsilon = 1e-6;
// Indexed by the same hook number as lists_, so the order here must agree with k_update, k_fixed
// and k_late.
constexpr std::uint32_t k_hook_bits[] = {k_hook_update, k_hook_fixed_update, k_hook_late_update};

int execution_order(const Component* c) {
    return c->type_info().execution_order;
}

/// Stable insertion sort by the types' execution order: the lists are nearly sorted, equal
/// orders keep the order they came in (creation order), and nothing is allocated.
void order_by_execution(std::vector<Component*>& list) {
    for (std::size_t i = 1; i < list.size(); ++i) {
        Component* c = list[i];
        const int key = execution_order(c);
        std::size_t j = i;
        // The strict comparison keeps equals in place: orders 0, 5, 0 become 0, 0, 5 with the two
        // zeros in their old order.
        while (j > 0 && execution_order(list[j - 1]) > key) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = c;
    }
}

/// The components of `objects` that may wake, in execution order (objects in the given order,
/// an object's components in their order, among equal execution orders).
std::vector<Component*> wake_order(const std::vector<GameObject*>& objects) {
    // A separate list, because awake hooks may attach components or create objects while the
    // caller walks it.
    std::vector<Component*> out;
    for (GameObject* g : objects) {
        if (!g || !g->active_in_hierarchy() || g->is_destroying()) continue;
        for (const auto& c : g->components()) out.push_back(c.get());
    }
    order_by_execution(out);
    return out;
}
} // namespace

Scene::Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() {
    if (active_ == this) active_ = nullptr;
    // Before begin no component has been woken, so there is no hook to answer.
    if (begun_) {
        // Unloading: every woken component hears its disable and destroy hooks, roots first.
        for (GameObject* root : root_objects()) run_destroy_hooks(*root);
    }
    // Frees the suspended routines while the objects their locals may point to still exist.
    routines_.clear();
    invokes_.clear();
    // Unlink the hierarchy first so that no destructor walks into a freed parent.
    for (auto& g : objects_) {
        g->transform_.parent_ = nullptr;
        g->transform_.children_.clear();
    }
    // Objects go before extensions, so component destructors run while the extensions are still
    // there.
    objects_.clear();
    extensions_.clear();
}

// [Objects]

GameObject& Scene::make_object(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& g = *objects_.back();
    // Lets erase_subtree empty the right slot without a search; flush_destroyed renumbers it
    // whenever slots move.
    g.scene_index_ = objects_.size() - 1;
    if (parent) g.transform_.set_parent(parent, false);
    return g;
}

GameObject& Scene::create_object(std::string name, Transform* parent) {
    return make_object(std::move(name), parent);
}

// Empty slots occur while flush_destroyed is at work, hence the null test. Inactive roots are
// included.
std::vector<GameObject*> Scene::root_objects() const {
    std::vector<GameObject*> out;
    for (const auto& g : objects_) {
        if (g && !g->transform_.parent()) out.push_back(g.get());
    }
    return out;
}

void Scene::set_hierarchy_flags(GameObject& g, bool parent_active) {
    // An object that is off itself, or below one that is, ends up inactive: with the parent off, a
    // child's own flag makes no difference.
    g.active_in_hierarchy_ = parent_active && g.active_self_;
    for (Transform* c : g.transform_.children())
        set_hierarchy_flags(c->game_object(), g.active_in_hierarchy_);
}

// Copies the tree parent first, so made and objects_ list each parent before its children.
// Component fields are not copied here: pairs collects each original with its copy for
// instantiate_impl to fill in later.
GameObject& Scene::clone_tree(const GameObject& original, Transform* parent, CloneMap& map,
                              std::vector<GameObject*>& made,
                              std::vector<std::pair<const Component*, Component*>>& pairs) {
    GameObject& copy = make_object(original.name_, parent);
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.active_self_ = original.active_self_;
    copy.transform_.local_position_ = original.transform_.local_position_;
    copy.transform_.local_rotation_ = original.transform_.local_rotation_;
    copy.transform_.local_scale_ = original.transform_.local_scale_;
    // The local values were written straight into the fields, so the transform has to be told that
    // they changed.
    copy.transform_.mark_dirty();
    map.add(original, copy);
    made.push_back(&copy);
    for (const auto& c : original.components_) {
        if (c->removed_) continue;
        const TypeInfo& type = c->type_info();
        if (!type.create) {
            // The object is still cloned, just without this component.
            Log::error("cannot clone component " + type.name + " of '" + original.path() +
                       "': it has no factory");
            continue;
        }
        std::unique_ptr<Component> nc = type.create();
        // Set before attaching, so the component joins its object with the original's flag.
        nc->enabled_ = c->enabled_;
        Component& added = copy.attach(std::move(nc));
        map.add(*c, added);
        pairs.emplace_back(c.get(), &added);
    }
    for (const Transform* child : original.transform_.children()) {
        clone_tree(child->game_object(), &copy.transform_, map, made, pairs);
    }
    return copy;
}

GameObject& Scene::instantiate_impl(const GameObject& original, Transform* parent, const Vec3* position,
                                    const Quat* rotation) {
    // Holds back all waking while the copy is incomplete: attaching a component reaches
    // refresh_component, which returns at once as long as this is above zero.
    ++building_;
    CloneMap map;
    std::vector<GameObject*> made;
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject& root = clone_tree(original, parent, map, made, pairs);
    // Only the root gets the suffix; the objects below keep their names.
    root.name_ += "(Clone)";
    // Fields last, once every object and component of the copy exists to be pointed at.
    for (auto& [from, to] : pairs) {
        // The map lets a field that points inside the original tree be redirected to its
        // counterpart in the copy.
        for (const FieldInfo& f : from->type_info().fields) f.copy(*from, *to, map);
    }
    // Without a position or rotation the copy keeps the original's local values under its new
    // parent.
    if (position) root.transform_.set_position(*position);
    if (rotation) root.transform_.set_rotation(*rotation);
    // A root has no parent to switch it off, so it counts as having an active one.
    const bool parent_active = parent ? parent->game_object().active_in_hierarchy() : true;
    set_hierarchy_flags(root, parent_active);
    // Lowered before wake, which would otherwise return without doing anything.
    --building_;
    wake(made);
    return root;
}

GameObject& Scene::instantiate(const GameObject& original, Transform* parent) {
    return instantiate_impl(original, parent, nullptr, nullptr);
}

GameObject& Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    return instantiate_impl(original, parent, &position, &rotation);
}

void Scene::wake(const std::vector<GameObject*>& objects) {
    // Objects made before the scene begins are not lost: begin wakes everything that exists by
    // then.
    if (!begun_ || building_ > 0) return;
    for (Component* c : wake_order(objects)) refresh_component(*c);
}

void Scene::begin() {
    if (begun_) return;
    // Set before the loop, since refresh_component does nothing while it is false. It also makes a
    // second begin harmless.
    begun_ = true;
    // Objects are in creation order, parents before children: wake them in that order, lower
    // execution orders first.
    std::vector<GameObject*> all;
    all.reserve(objects_.size());
    for (const auto& g : objects_) all.push_back(g.get());
    // Each component gets awake and on_enable together before the next one's turn; start waits for
    // run_pending_starts.
    for (Component* c : wake_order(all)) refresh_component(*c);
    // Room for what play destroys in a frame, so that the first destructions (a kill's parts,
    // a clone's subtree) do not take memory mid-fight.
    constexpr std::size_t k_destroy_room = 256;
    pending_destroy_.reserve(k_destroy_room);
    destroy_batch_.reserve(k_destroy_room);
    delayed_destroy_.reserve(k_destroy_room);
    destroy_snapshots_.reserve(k_destroy_room);
}

// [Lifecycle]

void Scene::on_component_attached(Component& c) {
    const std::uint32_t skipped = c.type_info().skipped_hooks;
    for (int h = 0; h < k_hook_count; ++h) {
        if (skipped & k_hook_bits[h]) continue;
        // The remembered slot lets remove_from_lists work without a search.
        c.list_index_[h] = static_cast<std::int32_t>(lists_[h].size());
        lists_[h].push_back(&c);
        const int order = execution_order(&c);
        // Sorting is put off until the next pass: after a highest order of 10, adding 0 raises the
        // flag and adding 10 does not. The maximum is not lowered on removal, which at worst costs
        // a needless sort.
        if (lists_[h].size() > 1 && order < lists_max_order_[h]) lists_unsorted_[h] = true;
        lists_max_order_[h] = lists_[h].size() == 1 ? order : std::max(lists_max_order_[h], order);
    }
    // A component added to an object already marked for destruction shares its fate.
    if (c.owner_->destroying_) c.destroying_ = true;
    refresh_component(c);
}

// Brings one component in line with its flags. It can be called at any time and as often as
// wanted, since hooks run only when live_ has to change. Awake does not depend on enabled_: a
// disabled component on an active object awakes but gets neither on_enable nor start.
void Scene::refresh_component(Component& c) {
    if (!begun_ || building_ > 0) return;
    GameObject& g = *c.owner_;
    if (c.removed_) return; // its disable hook runs when it is freed
    if (g.active_in_hierarchy_ && !c.awoken_ && !g.destroying_) {
        // Set before the call, so an awake that leads back here does not run twice.
        c.awoken_ = true;
        guarded(c, "awake", [&] { c.awake(); });
    }
    // Computed after awake, which may have disabled the component, removed it or deactivated its
    // object.
    const bool want = g.active_in_hierarchy_ && c.enabled_ && c.awoken_ && !c.removed_ && !g.destroying_;
    if (want == c.live_) return;
    c.live_ = want;
    if (want) {
        guarded(c, "on_enable", [&] { c.on_enable(); });
        // live_ is tested again because on_enable may have switched the component off.
        // start_queued_ keeps one that is toggled several times from being queued twice.
        if (!c.started_ && !c.start_queued_ && c.live_) {
            c.start_queued_ = true;
            pending_start_.push_back(&c);
        }
    } else {
        guarded(c, "on_disable", [&] { c.on_disable(); });
    }
}

void Scene::refresh_object_components(GameObject& g) {
    // An index loop that rereads the size, as a hook may attach further components and move the
    // array.
    for (std::size_t i = 0; i < g.components_.size(); ++i) refresh_component(*g.components_[i]);
}

void Scene::on_deactivated(GameObject& g) {
    // Routines end with their object's deactivation; delayed calls keep their time.
    for (const auto& c : g.components_) routines_.stop_all(c->id_);
}

void Scene::notify_parent_changed(GameObject& g) {
    if (!begun_ || building_ > 0) return;
    for (std::size_t i = 0; i < g.components_.size(); ++i) {
        Component& c = *g.components_[i];
        if (c.awoken_ && !c.removed_)
            guarded(c, "on_transform_parent_changed", [&] { c.on_transform_parent_changed(); });
    }
    // A copy, because a hook below may reparent objects and change the list being walked.
    const std::vector<Transform*> children = g.transform_.children();
    for (Transform* t : children) notify_parent_changed(t->game_object());
}

void Scene::run_pending_starts() {
    if (pending_start_.empty()) return;
    FrameProfile::Scope scripts(ProfileSection::Scripts);
    // Components enabled by a start hook go into the now empty pending list and wait for the next
    // call.
    start_batch_.swap(pending_start_);
    order_by_execution(start_batch_);
    for (Component* c : start_batch_) {
        c->start_queued_ = false;
        // One disabled since it was queued is passed over with started_ still false, so enabling
        // it again queues it once more.
        if (c->live_ && !c->started_) {
            c->started_ = true;
            guarded(*c, "start", [&] { c->start(); });
        }
    }
    start_batch_.clear();
}

void Scene::remove_from_lists(Component& c) {
    for (int h = 0; h < k_hook_count; ++h) {
        if (c.list_index_[h] >= 0) {
            // Emptied rather than erased: dispatch may be walking this list, and erasing would
            // shift the other components' indices.
            lists_[h][static_cast<std::size_t>(c.list_index_[h])] = nullptr;
            c.list_index_[h] = -1;
            lists_dirty_ = true;
        }
    }
}

// Closes the gaps without changing the order and renumbers what moved: slots A, empty, C become A
// at 0 and C at 1. It must not run during a dispatch over the same lists.
void Scene::compact_lists() {
    if (!lists_dirty_) return;
    lists_dirty_ = false;
    for (int h = 0; h < k_hook_count; ++h) {
        auto& list = lists_[h];
        std::size_t out = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[i]->list_index_[h] = static_cast<std::int32_t>(out);
            list[out++] = list[i];
        }
        list.resize(out);
    }
}

void Scene::sort_list(int hook) {
    lists_unsorted_[hook] = false;
    auto& list = lists_[hook];
    // Empty slots have to go first, as the sort reads every entry's type.
    std::erase(list, nullptr);
    order_by_execution(list);
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->list_index_[hook] = static_cast<std::int32_t>(i);
}

namespace {
template <class Call>
void dispatch(std::vector<Component*>& list, int hook, std::uint32_t bit, bool& dirty, const char* name,
              Call call) {
    // Index loop: components added during the pass join the list but wait for the next frame.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Skips emptied slots and components whose start has not run, so no update comes before
        // start.
        if (!c || !c->is_active_and_enabled() || !c->has_started()) continue;
        // Caught per component, so one missing reference costs only that component's call and the
        // rest of the list still runs.
        try {
            call(*c);
        } catch (const MissingReference& e) {
            Scene::report_missing(*c, name, e);
        }
        // Read after the call, as the component may now report the hook as skipped; it then leaves
        // this list and is not called through it again.
        if (c->skipped_hooks() & bit) {
            list[i] = nullptr;
            c->clear_list_index(hook);
            dirty = true;
        }
    }
}
} // namespace

void Scene::run_fixed_update(float step) {
    if (lists_unsorted_[k_fixed]) sort_list(k_fixed);
    {
        FrameProfile::Scope scripts(ProfileSection::Scripts);
        dispatch(lists_[k_fixed], k_fixed, k_hook_fixed_update, lists_dirty_, "fixed_update",
                 [](Component& c) { c.fixed_update(); });
    }
    // Extensions step after the scripts, so physics works with what fixed_update has just changed.
    for_each_extension([&](SceneExtension& e) {
        FrameProfile::Scope section(e.profile_section());
        e.physics_step(*this, step);
    });
    compact_lists();
}

void Scene::run_update() {
    FrameProfile::Scope scripts(ProfileSection::Scripts);
    if (lists_unsorted_[k_update]) sort_list(k_update);
    dispatch(lists_[k_update], k_update, k_hook_update, lists_dirty_, "update",
             [](Component& c) { c.update(); });
}

void Scene::run_scheduled() {
    FrameProfile::Scope scripts(ProfileSection::Scripts);
    // Delayed calls come first, so a routine that one of them stops is not resumed in this frame.
    invokes_.fire_due(Time::time());
    routines_.tick();
}

void Scene::run_animate(float dt) {
    for_each_extension([&](SceneExtension& e) {
        FrameProfile::Scope section(e.profile_section());
        e.animate(*this, dt);
    });
}

void Scene::run_late_update() {
    FrameProfile::Scope scripts(ProfileSection::Scripts);
    if (lists_unsorted_[k_late]) sort_list(k_late);
    dispatch(lists_[k_late], k_late, k_hook_late_update, lists_dirty_, "late_update",
             [](Component& c) { c.late_update(); });
}

void Scene::end_frame() {
    for_each_extension([&](SceneExtension& e) {
        FrameProfile::Scope section(e.profile_section());
        e.end_frame(*this);
    });
}

void Scene::notify_application_quit() {
    // Indices rather than iterators, since a quit hook may create objects and make the array grow.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* g = objects_[i].get();
        if (!g || !g->active_in_hierarchy_) continue;
        for (std::size_t k = 0; k < g->components_.size(); ++k) {
            Component& c = *g->components_[k];
            if (c.awoken_ && !c.removed_) guarded(c, "on_application_quit", [&] { c.on_application_quit(); });
        }
    }
}

void Scene::sort_extensions() {
    // Stable, so extensions of equal order keep their present sequence.
    std::stable_sort(extensions_.begin(), extensions_.end(),
                     [](const auto& a, const auto& b) { return a.second->order() < b.second->order(); });
}

void Scene::report_missing(Component& c, std::string_view handler, const MissingReference& e) {
    Log::warning("MissingReference in " + c.type_name() + "." + std::string(handler) + " on '" +
                 c.game_object().path() + "': " + e.what());
}

// [Destruction]

void Scene::mark_destroying(GameObject& g) {
    // Marks the whole subtree at once, so it drops out of lookups and update passes immediately,
    // while the objects stay in memory until flush_destroyed.
    g.destroying_ = true;
    for (const auto& c : g.components_) {
        c->destroying_ = true;
        remove_from_lists(*c);
    }
    for (Transform* t : g.transform_.children()) mark_destroying(t->game_object());
}

void Scene::destroy(GameObject& object, float delay) {
    if (object.scene_ != this) {
        object.scene_->destroy(object, delay);
        return;
    }
    if (delay > 0.0f) {
        // Stores the handle, not the pointer: if the object is gone before the delay is over, the
        // handle resolves to null and the entry is dropped.
        delayed_destroy_.push_back({Time::time() + delay, object.id_});
        return;
    }
    // Covers repeated calls and children of an object already marked, so nothing is queued twice.
    if (object.destroying_) return;
    mark_destroying(object);
    pending_destroy_.push_back(object.id_);
}

void Scene::destroy(Component& component, float delay) {
    if (delay > 0.0f) {
        delayed_destroy_.push_back({Time::time() + delay, component.id_});
        return;
    }
    // Tests removed_, not destroying_, because the latter is also set on components whose whole
    // object is going.
    if (component.removed_) return;
    component.removed_ = true;
    component.destroying_ = true;
    remove_from_lists(component);
    pending_destroy_.push_back(component.id_);
}

// Each flag is cleared before its hook, so on_disable and on_destroy run at most once per waking.
// A component that never awoke gets neither.
void Scene::end_component(Component& c) {
    if (c.live_) {
        c.live_ = false;
        guarded(c, "on_disable", [&] { c.on_disable(); });
    }
    if (c.awoken_) {
        c.awoken_ = false;
        guarded(c, "on_destroy", [&] { c.on_destroy(); });
    }
    // After the hooks, so routines and delayed calls that the hooks themselves started end as
    // well.
    routines_.stop_all(c.id_);
    invokes_.cancel(c.id_);
}

void Scene::run_destroy_hooks(GameObject& g) {
    for (std::size_t i = 0; i < g.components_.size(); ++i) end_component(*g.components_[i]);
    // A snapshot of the children (hooks may reshape the tree) in one buffer kept between calls,
    // each nested call's above its caller's; indices, as a nested call may grow it.
    std::vector<Transform*>& snapshots = destroy_snapshots_;
    const std::vector<Transform*>& live = g.transform_.children();
    // With two children at the top level, base is 0 and they fill slots 0 and 1; the first child's
    // own call then starts at base 2 and shrinks the buffer back to 2 before returning.
    const std::size_t base = snapshots.size();
    const std::size_t n = live.size();
    snapshots.insert(snapshots.end(), live.begin(), live.end());
    for (std::size_t i = base; i < base + n; ++i) run_destroy_hooks(snapshots[i]->game_object());
    snapshots.resize(base);
}

void Scene::erase_subtree(GameObject& g) {
    // Children are freed before their parent, whose list of them is then cleared. After the last
    // line g no longer exists.
    for (Transform* t : g.transform_.children()) erase_subtree(t->game_object());
    g.transform_.children_.clear();
    for (const auto& c : g.components_) {
        // Otherwise run_pending_starts would later follow a pointer to a freed component.
        if (c->start_queued_) std::erase(pending_start_, c.get());
    }
    objects_[g.scene_index_].reset();
}

void Scene::flush_destroyed() {
    if (!delayed_destroy_.empty()) {
        const double now = Time::time() + k_time_epsilon;
        for (std::size_t i = 0; i < delayed_destroy_.size();) {
            if (delayed_destroy_[i].due <= now) {
                Object* o = HandleTable::resolve(delayed_destroy_[i].target);
                // The last entry moves into this slot and i stays where it is, so the moved entry
                // is tested too. The target was resolved first, because its handle is overwritten
                // here.
                delayed_destroy_[i] = delayed_destroy_.back();
                delayed_destroy_.pop_back();
                if (auto* g = dynamic_cast<GameObject*>(o)) {
                    destroy(*g);
                } else if (auto* c = dynamic_cast<Component*>(o)) {
                    destroy(*c);
                }
            } else {
                ++i;
            }
        }
    }
    if (pending_destroy_.empty()) return;
    bool erased_objects = false;
    // Destroy hooks may destroy more; that lands in pending_destroy_ while the batch is walked,
    // and the loop goes on until nothing new arrives.
    while (!pending_destroy_.empty()) {
        destroy_batch_.swap(pending_destroy_);
        for (HandleId id : destroy_batch_) {
            // Null when an earlier entry took this one with it, as when an object is destroyed and
            // then one of its components; both casts then fail and the entry is skipped.
            Object* o = HandleTable::resolve(id);
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                run_destroy_hooks(*g);
                if (Transform* p = g->transform_.parent_) {
                    // The surviving parent must forget the child before it is freed, or its list
                    // would keep a dead pointer.
                    std::erase(p->children_, &g->transform_);
                    g->transform_.parent_ = nullptr;
                }
                erase_subtree(*g);
                erased_objects = true;
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                end_component(*c);
                if (c->start_queued_) std::erase(pending_start_, c);
                auto& list = c->owner_->components_;
                list.erase(
                    std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; }));
            }
        }
        destroy_batch_.clear();
    }
    if (erased_objects) {
        // Waits until all batches are done, since erase_subtree depends on unchanged scene_index_
        // values. Keeping the order preserves creation order for lookups and waking.
        std::size_t out = 0;
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            if (!objects_[i]) continue;
            objects_[i]->scene_index_ = out;
            objects_[out++] = std::move(objects_[i]);
        }
        objects_.resize(out);
    }
    compact_lists();
}

// [Lookups]

GameObject* Scene::find(std::string_view name_or_path) const {
    // Without a slash, the first active object of that name in creation order wins.
    // "Hero/Arm/Hand" instead picks roots named "Hero" and searches "Arm/Hand" below each.
    const std::size_t slash = name_or_path.find('/');
    if (slash == std::string_view::npos) {
        for (const auto& g : objects_) {
            if (g && !g->destroying_ && g->active_in_hierarchy_ && g->name_ == name_or_path) return g.get();
        }
        return nullptr;
    }
    const std::string_view root_name = name_or_path.substr(0, slash);
    for (const auto& g : objects_) {
        if (!g || g->transform_.parent() || g->name_ != root_name) continue;
        if (Transform* t = g->transform_.find(name_or_path.substr(slash + 1))) {
            GameObject& found = t->game_object();
            // Being active in the hierarchy already implies active ancestors, so the root needs no
            // test of its own. If the match is inactive, the search goes on with the next root of
            // the same name.
            if (found.active_in_hierarchy_ && !found.destroying_) return &found;
        }
    }
    return nullptr;
}

GameObject* Scene::find_with_tag(std::string_view tag) const {
    // Scans in creation order, so among several matches the oldest is returned.
    for (const auto& g : objects_) {
        if (g && !g->destroying_ && g->active_in_hierarchy_ && g->tag_ == tag) return g.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& g : objects_) {
        // Applies the same conditions as find_with_tag, so inactive objects and those marked for
        // destruction are left out.
        if (g && !g->destroying_ && g->active_in_hierarchy_ && g->tag_ == tag) out.push_back(g.get());
    }
    return out;
}
