/*
 * Copies each mesh's vertices and indices into static GL buffers once and hands them out again by
 * mesh id. Entries hold only a weak reference to their mesh, so Purge can find the ones to free.
 * The destructor and Purge delete GL objects and need the context current.
 */
#include "platform/render/GpuMeshCache.h"

#include "platform/render/GlBuffer.h"
#include "platform/render/Mesh.h"

namespace kivo {

GpuMeshCache::~GpuMeshCache() {
    for (auto& [id, g] : meshes_) {
        Free(g);
    }
}

const GpuMesh& GpuMeshCache::Upload(const std::shared_ptr<const Mesh>& m) {
    // A known id returns the first upload, so later edits to a mesh under the same id are not
    // copied.
    auto it = meshes_.find(m->id());
    if (it != meshes_.end()) {
        return it->second;
    }
    GpuMesh g;
    g.source = m;
    g.count = static_cast<GLsizei>(m->indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices.size() * sizeof(Vertex)),
                 m->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m->indices.size() * sizeof(uint32_t)), m->indices.data(),
                 GL_STATIC_DRAW);
    gl::Attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    gl::Attribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
    // Unbound so that a later element buffer binding cannot replace this mesh's.
    glBindVertexArray(0);
    return meshes_.emplace(m->id(), g).first->second;
}

const GpuMesh& GpuMeshCache::at(const Mesh& m) const {
    // Throws std::out_of_range unless Upload ran first.
    return meshes_.at(m.id());
}

void GpuMeshCache::Purge() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GpuMeshCache::Free(GpuMesh& g) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
}

}  // namespace kivo
