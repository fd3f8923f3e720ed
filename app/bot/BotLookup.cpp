/*
 * Answers lookups from a remembered list of candidates per name. find() picks the entry, refills
 * it by a walk over the scene when still_valid() rejects it, then tests the candidates as they are
 * now. Whether an object is active is never remembered, so a panel that opens later is found
 * without another walk.
 */
#include "app/bot/BotLookup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
// Without a slash, find() gives npos and substr() returns the whole name; "Canvas/Hud/Fill" gives
// "Canvas".
std::string_view first_name(std::string_view name_or_path) {
    return name_or_path.substr(0, name_or_path.find('/'));
}
} // namespace

bool BotLookup::still_valid(const Entry& e, const Scene& scene) {
    // An absent name is looked for again every time; a new object of the name shows in the
    // scene's object count (hidden panels and pooled copies stay, so the count rarely moves).
    if (e.scene != &scene || e.candidates.empty() || e.objects_seen != scene.objects().size()) return false;
    for (const Ref<GameObject>& c : e.candidates) {
        const GameObject* g = c.try_get();
        // One candidate that is gone, renamed or in another scene discards the whole list, since
        // the object count alone would miss a rename.
        if (!g || &g->scene() != &scene || g->name() != first_name(e.name)) return false;
    }
    return true;
}

void BotLookup::refresh(Entry& e, const Scene& scene) {
    e.scene = &scene;
    e.objects_seen = scene.objects().size();
    e.candidates.clear();
    const bool path = e.name.find('/') != std::string::npos;
    const std::string_view first = first_name(e.name);
    for (const auto& owned : scene.objects()) {
        GameObject* g = owned.get();
        if (!g || g->name() != first || (path && g->transform().parent())) continue;
        e.candidates.emplace_back(g);
    }
}

GameObject* BotLookup::find(Scene& scene, std::string_view name_or_path) {
    // Shared by all callers and kept between scenes; a change of scene refills an entry instead of
    // adding one.
    static std::vector<Entry> entries;
    Entry* entry = nullptr;
    for (Entry& e : entries) {
        if (e.name == name_or_path) {
            entry = &e;
            break;
        }
    }
    if (!entry) {
        entries.push_back(Entry{std::string(name_or_path)});
        entry = &entries.back();
    }
    if (!still_valid(*entry, scene)) refresh(*entry, scene);

    const std::size_t slash = name_or_path.find('/');
    for (const Ref<GameObject>& c : entry->candidates) {
        GameObject* g = c.try_get();
        if (!g) continue;
        if (slash == std::string_view::npos) {
            if (!g->is_destroying() && g->active_in_hierarchy()) return g;
            continue;
        }
        // A root may have been given a parent since the list was filled, so this is checked again.
        if (g->transform().parent()) continue;
        if (Transform* t = g->transform().find(name_or_path.substr(slash + 1))) {
            GameObject& found = t->game_object();
            if (found.active_in_hierarchy() && !found.is_destroying()) return &found;
        }
    }
    return nullptr;
}
