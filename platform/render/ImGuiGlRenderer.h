// Draws Dear ImGui's draw data with OpenGL 3.3 / ES 3.0: one shader, one streamed vertex and
// index buffer, scissor per command. Owns the font atlas texture.
#pragma once

struct ImDrawData;

class ImGuiGlRenderer {
  public:
    /// Needs a current GL context and ImGuiSetup::ensure(); uploads the font atlas.
    bool init();
    void shutdown();
    /// Draws over whatever is in the bound framebuffer (fb_width x fb_height pixels).
    void draw(const ImDrawData& data, int fb_width, int fb_height);

  private:
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, font_texture_ = 0;
    int loc_projection_ = -1, loc_texture_ = -1;
};
