#pragma once

// The one place the backend takes its OpenGL ES 2 declarations from.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdint>
#include <string>

namespace eng::gl {

// A compiled and linked program with the engine's attribute bindings and the uniforms it uses.
//
// Attributes: a_position (0, vec2 or vec4 in design pixels), a_color (1, vec4 0..1, already
// multiplied by the node's opacity), a_texCoord (2, vec2). Uniforms: u_mvp (mat4, design pixels to
// clip space), u_texture (sampler2D, unit 0). Programs may leave out either uniform.
struct Program {
    GLuint id = 0;
    GLint mvp = -1;
    GLint texture = -1;
};

// Compiles and links; 0 in `out.id` and the compiler's words in `error` when it fails.
bool buildProgram(const std::string& vertexSource, const std::string& fragmentSource, Program& out,
                  std::string& error);

// The GL error flags raised since the last call, as text ("" when none).
std::string takeErrors();

}  // namespace eng::gl
