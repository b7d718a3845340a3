/*
 * Turns two shader sources into a linked GL program and gathers GL error flags as text.
 * buildProgram compiles each stage through a local helper, links them and looks up the uniforms;
 * on failure it frees the objects made so far. A GL context must be current.
 */
#include "engine/backend/sdl/Gl.h"

#include <vector>

#include "engine/render/GLProgram.h"

namespace eng::gl {
namespace {

GLuint compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so buf.data() is a terminated string even when the driver gives no
    // log.
    std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + buf.data();
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    glDeleteShader(s);
    return 0;
}

}  // namespace

bool buildProgram(const std::string& vertexSource, const std::string& fragmentSource, Program& out,
                  std::string& error) {
    out = {};
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Bound locations take effect at the next link, so these calls must precede glLinkProgram.
    glBindAttribLocation(p, GLProgram::kVertexAttribPosition, GLProgram::kAttributeNamePosition);
    glBindAttribLocation(p, GLProgram::kVertexAttribColor, GLProgram::kAttributeNameColor);
    glBindAttribLocation(p, GLProgram::kVertexAttribTexCoord, GLProgram::kAttributeNameTexCoord);
    glLinkProgram(p);
    // Still attached, the shaders are only marked for deletion and go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
        error = std::string("link: ") + buf.data();
        glDeleteProgram(p);
        return false;
    }
    out.id = p;
    // A uniform the program does not use gives -1, which is not a failure.
    out.mvp = glGetUniformLocation(p, "u_mvp");
    out.texture = glGetUniformLocation(p, "u_texture");
    return true;
}

std::string takeErrors() {
    std::string out;
    // Bounded, since glGetError may keep returning an error when no context is current. Two flags
    // read as "0x0500 0x0502".
    for (int i = 0; i < 8; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04x", e);
        if (!out.empty()) out += ' ';
        out += buf;
    }
    return out;
}

}  // namespace eng::gl
