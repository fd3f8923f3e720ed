/*
 * Keeps named accessors in one table in registration order; registrations go through put, where
 * the first entry of a name wins.
 */
#include "platform/core/StaticRegistry.h"

std::vector<StaticRegistry::Entry>& StaticRegistry::table() {
    // Built on first call, so static initialisers in other source files can register at any time.
    static std::vector<Entry> entries;
    return entries;
}

void StaticRegistry::put(Entry e) {
    for (const Entry& existing : table())
        if (existing.name == e.name) return;
    table().push_back(std::move(e));
}

void StaticRegistry::add_reset(std::string name, std::function<void()> reset) {
    Entry e;
    e.name = std::move(name);
    // Stubs, because calling an empty std::function throws.
    e.get = [] { return nlohmann::json(); };
    e.set = [](const nlohmann::json&) { return false; };
    e.reset = std::move(reset);
    put(std::move(e));
}

void StaticRegistry::leave_out_of_checksum(std::string_view name) {
    // An unregistered name is silently ignored, so register first.
    for (Entry& e : table())
        if (e.name == name) e.checksummed = false;
}

void StaticRegistry::add_view(std::string name, std::function<nlohmann::json()> get,
                              std::function<bool(const nlohmann::json&)> set, std::function<void()> reset) {
    put(Entry{std::move(name), std::move(get), std::move(set), std::move(reset)});
}

const StaticRegistry::Entry* StaticRegistry::find(std::string_view name) {
    // The returned pointer dangles if a later registration reallocates the table.
    for (const Entry& e : table())
        if (e.name == name) return &e;
    return nullptr;
}

const std::vector<StaticRegistry::Entry>& StaticRegistry::entries() {
    return table();
}

void StaticRegistry::reset_all() {
    // A reset must not register a new name: growing the table invalidates this loop.
    for (const Entry& e : table()) e.reset();
}
