/*
 * Turns ImGui's draw lists into indexed GL triangles. init() builds the program, the vertex layout
 * and the font texture, and hands the texture's name to ImGui as an ID; that ID comes back in the
 * draw commands, where draw() casts it to a texture name again. For each list draw() refills the
 * shared vertex and index buffers, then issues the commands in order, since later ones paint over
 * earlier ones. init() and shutdown() need a current GL context, and draw() does nothing until
 * init() has built the program.
 */
#include "platform/render/ImGuiGlRenderer.h"

#include "platform/render/GlApi.h"
#include "platform/render/ShaderProgram.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>

namespace {
// Attribute locations 0, 1 and 2 are fixed here and must match the VertexAttribPointer calls in
// both init() and draw(). The text has no #version line, so one has to be put in front before it
// compiles.
const char* k_vertex = R"(
uniform mat4 u_projection;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";
// One shader serves text and plain shapes: ImGui points the texture coordinates of solid fills at
// a white texel of the atlas, so the product is just the vertex colour.
const char* k_fragment = R"(
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color * texture(u_texture, v_uv); }
)";
} // namespace

bool ImGuiGlRenderer::init() {
    program_ = shader::build("imgui", k_vertex, k_fragment);
    // Returning before any buffer or texture exists leaves the handles at 0, so draw() and
    // shutdown() have nothing to act on.
    if (!program_) return false;
    loc_projection_ = gl::GetUniformLocation(program_, "u_projection");
    loc_texture_ = gl::GetUniformLocation(program_, "u_texture");
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &ibo_);
    // The vertex array records the index buffer binding and the enabled attributes, so it must be
    // bound before them.
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::EnableVertexAttribArray(0);
    gl::EnableVertexAttribArray(1);
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                            reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Colours are four packed bytes; GL_TRUE scales them to 0..1, so 255 reaches the shader as
    // 1.0.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                            reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    gl::BindVertexArray(0);

    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // The pixels belong to the atlas, so they are not freed here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    gl::GenTextures(1, &font_texture_);
    gl::BindTexture(GL_TEXTURE_2D, font_texture_);
    // The default minifying filter expects mipmaps; only level 0 is uploaded, so without GL_LINEAR
    // the texture would be incomplete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(font_texture_)));
    return true;
}

void ImGuiGlRenderer::shutdown() {
    // The ImGui context may already be destroyed, and GetIO() needs one. If it is still there, it
    // must not keep the ID of a deleted texture.
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
    if (font_texture_) gl::DeleteTextures(1, &font_texture_);
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (ibo_) gl::DeleteBuffers(1, &ibo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (program_) gl::DeleteProgram(program_);
    // Zeroed handles turn a second shutdown() into a no-op and make draw() return early.
    program_ = vao_ = vbo_ = ibo_ = font_texture_ = 0;
}

void ImGuiGlRenderer::draw(const ImDrawData& data, int fb_width, int fb_height) {
    if (!program_ || fb_width <= 0 || fb_height <= 0 || data.CmdListsCount == 0) return;
    // Points to pixels (high-DPI drawables are larger than the window).
    const ImVec2 scale = data.FramebufferScale;
    const ImVec2 origin = data.DisplayPos;
    gl::Enable(GL_BLEND);
    gl::BlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over an opaque 1.0 gives 0.5 +
    // 1.0 * 0.5 = 1.0. With GL_SRC_ALPHA it would drop to 0.75, which shows when the target's
    // alpha is used later.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // ImGui's triangles have no fixed winding and rely on drawing order, so culling or a depth
    // test left on by the 3D pass would drop some of them.
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, fb_width, fb_height);

    const float l = origin.x, r = origin.x + data.DisplaySize.x;
    const float t = origin.y, b = origin.y + data.DisplaySize.y;
    // Column-major orthographic matrix with y flipped, as ImGui's y runs down and clip space's
    // runs up. For origin (0, 0) and size 1280 x 720, x becomes 2x/1280 - 1 and y becomes 1 -
    // 2y/720, so (0, 0) lands at (-1, 1), the top left.
    const float projection[16] = {
        2.0f / (r - l),    0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1};
    gl::UseProgram(program_);
    gl::UniformMatrix4fv(loc_projection_, 1, GL_FALSE, projection);
    gl::Uniform1i(loc_texture_, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // ImDrawIdx is 16 bits by default but can be set to 32 when ImGui is built, so the GL type
    // follows its size.
    const GLenum index_type = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size) * sizeof(ImDrawVert),
                       list->VtxBuffer.Data, GL_STREAM_DRAW);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(list->IdxBuffer.Size) * sizeof(ImDrawIdx),
                       list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            // ClipRect holds two corners (left, top, right, bottom) in ImGui's coordinates, not a
            // position and a size.
            const float x0 = (cmd.ClipRect.x - origin.x) * scale.x,
                        y0 = (cmd.ClipRect.y - origin.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - origin.x) * scale.x,
                        y1 = (cmd.ClipRect.w - origin.y) * scale.y;
            // Empty rectangles draw nothing, and a negative width or height would be a GL error in
            // Scissor.
            if (x1 <= x0 || y1 <= y0) continue;
            // Scissor counts y from the bottom. With scale 2 and a height of 1440, a clip from y =
            // 100 to 300 becomes 200 to 600 in pixels, so the box starts at 1440 - 600 = 840 and
            // is 400 high.
            gl::Scissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fb_height) - y1),
                        static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            gl::BindTexture(GL_TEXTURE_2D,
                            static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            // No base-vertex draw in ES 3.0: offset the vertex pointers instead.
            const std::size_t base = cmd.VtxOffset * sizeof(ImDrawVert);
            // Indices count from the command's VtxOffset: with an offset of 1000, index 0 must
            // read vertex 1000. The pointers are set again for each command because the last one's
            // offset stays in the vertex array.
            gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                    reinterpret_cast<void*>(base + offsetof(ImDrawVert, pos)));
            gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                                    reinterpret_cast<void*>(base + offsetof(ImDrawVert, uv)));
            gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                    reinterpret_cast<void*>(base + offsetof(ImDrawVert, col)));
            gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), index_type,
                             reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    // Scissoring also limits clears, so leaving it on would confine the next clear to the last
    // command's rectangle.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
}
