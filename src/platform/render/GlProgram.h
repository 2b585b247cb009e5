#pragma once

#include <epoxy/gl.h>

#include <string>

namespace kivo::gl {

// Whether the current context is OpenGL ES (3.0 or later) rather than desktop
// OpenGL 3.3 core. Both run the same shaders and calls; the few places that
// differ ask this.
bool IsEs();

// The first lines of every shader for the current context: its GLSL version
// and, on ES, the default precisions. Shader sources start after it.
const char* ShaderHeader();

// A linked vertex + fragment program from sources without a #version line
// (ShaderHeader goes in front); 0 with *error set on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string* error);

}  // namespace kivo::gl
