#include "platform/core/LayerNames.h"

#include "platform/core/AssetLibrary.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <sstream>

namespace {
constexpr const char* k_file = "layers.json";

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
    table->names_[0] = "Default";
    if (file.empty()) return table;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_object()) {
        error = file.string() + ": expected {\"layers\": {\"<0-31>\": \"name\", ...}}";
        return nullptr;
    }
    for (auto it = doc["layers"].begin(); it != doc["layers"].end(); ++it) {
        const std::string& key = it.key();
        int layer = -1;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), layer);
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
            if (other != layer && table->names_[other] == name) {
                error =
                    file.string() + ": layers." + key + ": \"" + name.substr(0, 32) + "\" names two layers";
                return nullptr;
            }
        }
        table->names_[layer] = name;
    }
    return table;
}

std::shared_ptr<const LayerNames> LayerNames::current(std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(AssetLibrary::root() / k_file, ec)) return default_table();
    std::shared_ptr<const LayerNames> table = AssetLibrary::load<LayerNames>(k_file, error);
    return table ? table : default_table();
}

std::optional<int> LayerNames::find(std::string_view name) const {
    if (name.empty()) return std::nullopt;
    for (int i = 0; i < k_layer_count; ++i) {
        if (names_[i] == name) return i;
    }
    return std::nullopt;
}

const std::string& LayerNames::name(int layer) const {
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
