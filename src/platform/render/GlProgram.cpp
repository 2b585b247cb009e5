#include "platform/render/GlProgram.h"

#include <vector>

namespace kivo::gl {

namespace {

// Whether a shader or program reached `status`; its info log in *log when
// not. `getParameter` and `getInfoLog` are the object's pair of queries.
template <typename GetParameter, typename GetInfoLog>
bool Reached(GLuint object, GLenum status, GetParameter getParameter, GetInfoLog getInfoLog,
             std::string* log) {
    GLint ok = GL_FALSE;
    getParameter(object, status, &ok);
    if (ok) {
        return true;
    }
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
    getInfoLog(object, length, nullptr, text.data());
    *log = text.data();
    return false;
}

GLuint Compile(GLenum type, const char* source, std::string* log) {
    GLuint shader = glCreateShader(type);
    const char* parts[] = {ShaderHeader(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    if (!Reached(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, log)) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool IsEs() {
    return !epoxy_is_desktop_gl();
}

const char* ShaderHeader() {
    // ES has no default float precision in fragment shaders and none for
    // shadow samplers anywhere; highp everywhere matches the desktop.
    return IsEs() ? "#version 300 es\n"
                    "precision highp float;\n"
                    "precision highp int;\n"
                    "precision highp sampler2DShadow;\n"
                  : "#version 330 core\n";
}

GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string* error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, &log);
    if (!vs) {
        *error = std::string(name) + " vertex shader: " + log;
        return 0;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, &log);
    if (!fs) {
        glDeleteShader(vs);
        *error = std::string(name) + " fragment shader: " + log;
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!Reached(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, &log)) {
        *error = std::string(name) + " program: " + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace kivo::gl
