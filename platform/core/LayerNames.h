// The content's table of layer names (layers.json in the content folder): which of the 32
// layers scene data may name, and by what. Without a table only layer 0 has a name, "Default".
// The optional "ignore" list names pairs of layers whose objects pass through each other (by
// name or number); the physics' collision matrix is filled from it when the game starts.
//
//     {"layers": {"0": "Default", "8": "Ground", "9": "Player", "14": "Limbs"},
//      "ignore": [["Player", "Limbs"]]}
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class LayerNames {
  public:
    static constexpr int k_layer_count = 32;

    /// The table of the current content folder; `error` is set (and the default table given)
    /// when its layers.json cannot be read.
    static std::shared_ptr<const LayerNames> current(std::string& error);
    /// Reads a layers.json file (the asset loader's entry point).
    static std::shared_ptr<LayerNames> load_asset(const std::filesystem::path& file, std::string& error);

    /// The layer with this name, if any.
    std::optional<int> find(std::string_view name) const;
    /// The name of a layer ("" when unnamed or out of range).
    const std::string& name(int layer) const;
    /// The named layers, for messages: "Default (0), Ground (8)".
    std::string listing() const;
    /// The pairs of layers that do not collide, as layer numbers.
    const std::vector<std::pair<int, int>>& ignored_pairs() const { return ignored_; }

  private:
    /// Reads the "ignore" list; false (with `error` set) on the first bad entry.
    bool read_ignored(const nlohmann::json& list, const std::string& file, std::string& error);

    std::array<std::string, k_layer_count> names_{};
    std::vector<std::pair<int, int>> ignored_;
};
