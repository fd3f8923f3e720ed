/*
 * Builds a GL program from a vertex and a fragment body: build() passes both through compile(),
 * links the results, and on failure logs the driver's text and returns 0. It needs a current GL
 * context.
 */
#include "platform/render/ShaderProgram.h"

#include "platform/app/Log.h"
#include "platform/render/GlApi.h"

#include <string>

namespace {
GLuint compile(const char* name, GLenum kind, const char* body) {
    const GLuint s = gl::CreateShader(kind);
    // GL joins the two strings in order. The header comes first because GLSL wants its version
    // line ahead of any other code.
    const char* parts[2] = {gl::shader_header(), body};
    gl::ShaderSource(s, 2, parts, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof(log), nullptr, log);
        Log::error(std::string("shader ") + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + log);
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}
} // namespace

namespace shader {
unsigned build(const char* name, const char* vertex_body, const char* fragment_body) {
    const GLuint vs = compile(name, GL_VERTEX_SHADER, vertex_body);
    const GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment_body);
    // Both stages are compiled before this test, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) gl::DeleteShader(vs);
        if (fs) gl::DeleteShader(fs);
        return 0;
    }
    const GLuint p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    gl::LinkProgram(p);
    // An attached shader is only marked for deletion here and goes away with the program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p, sizeof(log), nullptr, log);
        Log::error(std::string("shader ") + name + " does not link: " + log);
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}
} // namespace shader
