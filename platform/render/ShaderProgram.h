// Compiles and links a GLSL program from bodies written once for GL 3.3 and ES 3.0 (the version
// header is prepended to suit the context).
#pragma once

namespace shader {
/// The linked program, or 0 after logging the compiler's message with `name`.
unsigned build(const char* name, const char* vertex_body, const char* fragment_body);
} // namespace shader
