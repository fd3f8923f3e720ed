// The one Dear ImGui context of the game and its fonts (DejaVu Sans, regular and bold). Works
// without a window: the font atlas is built on the CPU; the Renderer uploads it when there is a
// GL context.
//
// Frame contract with the UI system (an EngineSystem added after the Renderer):
//   - windowed: Renderer::render() draws the 3D pass, then calls ImGui::NewFrame() (display size
//     = drawable pixels) and draws its overlays (3D text, minimap) into the background draw list.
//     The UI system's render(scene) then adds its widgets to ImGui draw lists. Renderer::end_frame()
//     calls ImGui::Render() and draws the draw data over the 3D picture, then swaps.
//   - headless: no Renderer exists; a system that needs ImGui (text measuring, layout) calls
//     ensure(), sets ImGui::GetIO().DisplaySize itself and runs NewFrame()/EndFrame() itself.
#pragma once

struct ImFont;

class ImGuiSetup {
  public:
    /// Creates the context and loads the fonts once; later calls do nothing. False when the font
    /// files are missing (ImGui's built-in font is used instead, with a warning).
    static bool ensure();
    /// Destroys the context (tests, shutdown).
    static void shutdown();
    static bool ready();
    /// DejaVu Sans at k_font_pixels; draw at any size with ImDrawList::AddText(font, size, ...).
    static ImFont* regular();
    static ImFont* bold();

    /// Pixel size the atlas is rasterised at; drawing near this size looks sharpest.
    static constexpr float k_font_pixels = 32.0f;
    static constexpr const char* k_regular_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* k_bold_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};
