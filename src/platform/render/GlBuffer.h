#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kivo::gl {

// Float vertex attribute `index` of `components`, at `offset` in vertices of `stride` bytes.
void Attribute(GLuint index, int components, size_t stride, size_t offset);

// A vertex array with one growing buffer of interleaved vertices.
struct DynamicBuffer {
    GLuint vao = 0, vbo = 0;
    size_t capacity = 0;

    void Create();
    void Destroy();

    template <typename V>
    void Upload(const std::vector<V>& data) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const size_t bytes = data.size() * sizeof(V);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
    }
};

}  // namespace kivo::gl
