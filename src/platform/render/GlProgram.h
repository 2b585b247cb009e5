#pragma once

#include <epoxy/gl.h>

#include <string>

namespace kivo::gl {

// A linked vertex + fragment program; 0 with *error set on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::string* error);

}  // namespace kivo::gl
