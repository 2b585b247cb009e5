/*
 * Records float vertex attributes and manages a dynamic buffer's GL objects; Attribute applies to
 * whichever vertex array and array buffer are bound when it is called.
 */
#include "platform/render/GlBuffer.h"

namespace kivo::gl {

void Attribute(GLuint index, int components, size_t stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

void DynamicBuffer::Create() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
}

void DynamicBuffer::Destroy() {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
}

}  // namespace kivo::gl
