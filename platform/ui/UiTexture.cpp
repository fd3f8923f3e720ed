/*
 * Wraps a path in a UiTexture once it names a regular file, without opening the picture itself.
 */
#include "platform/ui/UiTexture.h"

std::shared_ptr<UiTexture> UiTexture::load_asset(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "not a file: " + path.string();
        return nullptr;
    }
    return std::make_shared<UiTexture>(path);
}
