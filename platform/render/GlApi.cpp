/*
 * Defines the GL function pointers, fills them through SDL and picks the shader header for the
 * kind of context. The pointers start null, so load() has to succeed, with a GL context current,
 * before other code calls through them. The ES flag is separate: load() neither reads nor sets it.
 */
#include "platform/render/GlApi.h"

#include <SDL2/SDL.h>

namespace gl {
#define MH_GL_DEFINE(type, name) type name = nullptr;
MH_GL_FUNCTIONS(MH_GL_DEFINE)
#undef MH_GL_DEFINE

namespace {
bool g_gles = false;
}

bool load(std::string& error) {
// The # operator builds the lookup name, so Clear is looked up as "glClear". The return leaves
// load() at the first null result, with the earlier pointers filled and the later ones untouched.
#define MH_GL_LOAD(type, name)                                                                               \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                        \
    if (!name) {                                                                                             \
        error = "OpenGL function gl" #name " is missing";                                                    \
        return false;                                                                                        \
    }
    MH_GL_FUNCTIONS(MH_GL_LOAD)
#undef MH_GL_LOAD
    return true;
}

bool is_gles() {
    return g_gles;
}
void set_gles(bool gles) {
    g_gles = gles;
}

const char* shader_header() {
    // A #version directive must precede the rest of a shader, so this text goes in front of the
    // source. ES has no default precision for floats in fragment shaders or for sampler2DShadow,
    // hence the extra lines.
    if (g_gles)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
               "sampler2DShadow;\n";
    return "#version 330 core\n";
}
} // namespace gl
