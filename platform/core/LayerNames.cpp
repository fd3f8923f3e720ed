/*
 * Builds the table of layer names from the content's JSON file and answers lookups by name or
 * number. load_asset checks the names entry by entry and then has read_ignored turn the pairs into
 * layer numbers, so a pair may use any name in the file. One bad entry rejects the whole table,
 * and current then falls back to a shared default table.
 */
#include "platform/core/LayerNames.h"

#include "platform/core/AssetLibrary.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>

namespace {
constexpr const char* k_file = "layers.json";

// Built once, on first use, and shared by later callers. The empty path makes load_asset return
// before it reads anything, so this table is never null.
std::shared_ptr<const LayerNames> default_table() {
    static const std::shared_ptr<const LayerNames> table = [] {
        std::string ignored;
        return LayerNames::load_asset({}, ignored);
    }();
    return table;
}
} // namespace

std::shared_ptr<LayerNames> LayerNames::load_asset(const std::filesystem::path& file, std::string& error) {
    auto table = std::make_shared<LayerNames>();
    // Set before the file is read, so layer 0 keeps this name unless the file gives it another. A
    // file that names only layer 8 "Default" is refused, as that name is already taken.
    table->names_[0] = "Default";
    if (file.empty()) return table;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Parses without exceptions: bad syntax gives a discarded value. A file that cannot be opened
    // yields empty text and ends in the same message.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) {
        error = file.string() + ": expected {\"layers\": {\"<0-31>\": \"name\", ...}}";
        return nullptr;
    }
    for (auto it = doc["layers"].begin(); it != doc["layers"].end(); ++it) {
        const std::string& key = it.key();
        int layer = -1;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), layer);
        // The number must use up the whole key: "8" is accepted, while "8a", "" and "32" are
        // refused.
        if (ec != std::errc() || end != key.data() + key.size() || layer < 0 || layer >= k_layer_count) {
            error = file.string() + ": layers." + key.substr(0, 16) + ": expected a layer number 0-31";
            return nullptr;
        }
        if (!it->is_string() || it->get<std::string>().empty()) {
            error = file.string() + ": layers." + key + ": expected a non-empty name";
            return nullptr;
        }
        const std::string name = it->get<std::string>();
        for (int other = 0; other < k_layer_count; ++other) {
            // The layer itself is skipped, so the file may repeat "0": "Default".
            if (other != layer && table->names_[other] == name) {
                error =
                    file.string() + ": layers." + key + ": \"" + name.substr(0, 32) + "\" names two layers";
                return nullptr;
            }
        }
        table->names_[layer] = name;
    }
    // Runs after all names are stored, because find must see the complete table. Without an
    // "ignore" entry the list stays empty.
    if (const auto it = doc.find("ignore");
        it != doc.end() && !table->read_ignored(*it, file.string(), error))
        return nullptr;
    return table;
}

bool LayerNames::read_ignored(const nlohmann::json& list, const std::string& file, std::string& error) {
    if (!list.is_array()) {
        error = file + ": ignore: expected a list of layer pairs, [[\"Player\", \"Limbs\"], ...]";
        return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& pair = list[i];
        const std::string where = file + ": ignore[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2) {
            error = where + ": expected two layers, by name or number";
            return false;
        }
        int layers[2] = {-1, -1};
        for (int k = 0; k < 2; ++k) {
            const nlohmann::json& v = pair[static_cast<std::size_t>(k)];
            if (v.is_string()) {
                if (const std::optional<int> found = find(v.get<std::string>())) layers[k] = *found;
            } else if (v.is_number_integer() && v >= 0 && v < k_layer_count) {
                layers[k] = v.get<int>();
            }
            if (layers[k] < 0) {
                error = where + ": expected a named layer or a number 0-31";
                return false;
            }
        }
        ignored_.emplace_back(layers[0], layers[1]);
    }
    return true;
}

std::shared_ptr<const LayerNames> LayerNames::current(std::string& error) {
    std::error_code ec;
    // Having no file is normal: the default table is returned and error stays untouched.
    if (!std::filesystem::exists(AssetLibrary::root() / k_file, ec)) return default_table();
    std::shared_ptr<const LayerNames> table = AssetLibrary::load<LayerNames>(k_file, error);
    return table ? table : default_table();
}

std::optional<int> LayerNames::find(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return std::nullopt;
    for (int i = 0; i < k_layer_count; ++i) {
        if (names_[i] == name) return i;
    }
    return std::nullopt;
}

const std::string& LayerNames::name(int layer) const {
    // Static, so the reference returned for an out-of-range layer stays valid after the call.
    static const std::string none;
    return layer >= 0 && layer < k_layer_count ? names_[layer] : none;
}

std::string LayerNames::listing() const {
    std::string out;
    for (int i = 0; i < k_layer_count; ++i) {
        if (names_[i].empty()) continue;
        out += (out.empty() ? "" : ", ") + names_[i] + " (" + std::to_string(i) + ")";
    }
    return out;
}
