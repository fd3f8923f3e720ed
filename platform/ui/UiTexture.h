// A picture for an image widget, named by its file in the assets folder. The renderer owns GPU
// textures: it installs a resolver that turns the file into an ImGui texture id.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class UiTexture {
  public:
    explicit UiTexture(std::filesystem::path file) : file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }

    /// For AssetLibrary: the file must exist.
    static std::shared_ptr<UiTexture> load_asset(const std::filesystem::path& path, std::string& error);

    /// The ImGui texture id of a file, or null when it cannot be drawn (no renderer).
    using Resolver = std::function<void*(const UiTexture&)>;
    static void set_resolver(Resolver resolver) { resolver_() = std::move(resolver); }
    void* texture_id() const { return resolver_() ? resolver_()(*this) : nullptr; }

  private:
    static Resolver& resolver_() {
        static Resolver r;
        return r;
    }
    std::filesystem::path file_;
};
