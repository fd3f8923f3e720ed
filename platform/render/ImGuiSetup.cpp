/*
 * Creates the ImGui context, loads two fonts and builds their atlas in memory, with no GL calls.
 * The font pointers belong to the atlas, so they are valid only until shutdown() and are null
 * before ensure().
 */
#include "platform/render/ImGuiSetup.h"

#include "platform/app/Log.h"

#include <imgui.h>

#include <filesystem>

namespace {
ImFont* g_regular = nullptr;
ImFont* g_bold = nullptr;
} // namespace

bool ImGuiSetup::ensure() {
    if (ImGui::GetCurrentContext()) return g_regular != nullptr;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini beside the game
    io.LogFilename = nullptr;
    // A starting size, since ImGui needs one before a frame can begin; whoever runs the frames
    // replaces it.
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.BackendRendererName = "monsterhero_gl3";
    // Lets ImGui put more than 65536 vertices in a list with 16-bit indices by giving commands a
    // VtxOffset, which ImGuiGlRenderer::draw() applies.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGui::StyleColorsDark();

    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    // With an error_code, exists() returns false on a file system error instead of throwing.
    std::error_code ec;
    const bool have_regular = std::filesystem::exists(k_regular_path, ec);
    const bool have_bold = std::filesystem::exists(k_bold_path, ec);
    // Latin, Latin-1 and the general punctuation block (dashes, quotes, ellipsis).
    static const ImWchar k_ranges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
    // The atlas keeps the pointer to k_ranges and reads it when it is built, so the array is
    // static.
    g_regular = have_regular ? io.Fonts->AddFontFromFileTTF(k_regular_path, k_font_pixels, &config, k_ranges)
                             : nullptr;
    g_bold =
        have_bold ? io.Fonts->AddFontFromFileTTF(k_bold_path, k_font_pixels, &config, k_ranges) : nullptr;
    if (!g_regular) {
        Log::warning(std::string("font missing: ") + k_regular_path + " (install fonts-dejavu-core)");
        ImFontConfig fallback;
        fallback.SizePixels = k_font_pixels;
        g_regular = io.Fonts->AddFontDefault(&fallback);
    }
    // Without the bold file, bold() returns the regular font rather than null.
    if (!g_bold) g_bold = g_regular;
    io.FontDefault = g_regular;
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h); // builds the atlas on the CPU
    return have_regular && have_bold;
}

void ImGuiSetup::shutdown() {
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    // DestroyContext() frees the fonts with the atlas, so the old pointers must not survive it; a
    // later ensure() starts afresh.
    g_regular = g_bold = nullptr;
}

bool ImGuiSetup::ready() {
    return ImGui::GetCurrentContext() != nullptr;
}
ImFont* ImGuiSetup::regular() {
    return g_regular;
}
ImFont* ImGuiSetup::bold() {
    return g_bold;
}
