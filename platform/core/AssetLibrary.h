// Shared, cached assets read from the content folder (sounds, animation controllers, fonts...).
// An asset type T provides: static std::shared_ptr<T> load_asset(const std::filesystem::path&,
// std::string& error).
#pragma once

#include "platform/core/ContentPath.h"
#include "platform/core/JsonReader.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

class AssetLibrary {
  public:
    static void set_root(std::filesystem::path root) { root_ = std::move(root); }
    static const std::filesystem::path& root() { return root_; }

    /// The asset at `path` (relative to the content folder, and never outside it), loaded once;
    /// null with `error` set when it cannot be read.
    template <class T> static std::shared_ptr<T> load(const std::string& path, std::string& error) {
        const Key key{std::type_index(typeid(T)), path};
        auto it = cache_.find(key);
        if (it != cache_.end()) return std::static_pointer_cast<T>(it->second);
        std::filesystem::path full;
        if (!content_path(root_, path, full, error)) return nullptr;
        std::error_code ec;
        if (!std::filesystem::exists(full, ec)) {
            error = "asset not found: " + full.string();
            return nullptr;
        }
        std::shared_ptr<T> asset;
        try {
            asset = T::load_asset(full, error);
        } catch (const std::exception& e) {
            // A reader meeting a value it did not expect refuses the asset, never the game.
            error = full.string() + ": " + JsonReader::reason(e);
            asset.reset();
        }
        if (asset) cache_[key] = asset;
        return asset;
    }
    /// Drops every cached asset (tests; content reload).
    static void clear() { cache_.clear(); }

  private:
    using Key = std::pair<std::type_index, std::string>;
    static inline std::filesystem::path root_ = "assets";
    static inline std::map<Key, std::shared_ptr<void>> cache_;
};

/// A field holding a shared asset.
template <class T> struct Asset {
    std::string path;
    std::shared_ptr<T> data;

    explicit operator bool() const { return static_cast<bool>(data); }
    T* operator->() const { return data.get(); }
    T& operator*() const { return *data; }
};
