#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace kivo {

class Mesh;

// A mesh's vertex array and buffers on the GPU.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    std::weak_ptr<const Mesh> source;
};

// The meshes uploaded to the GPU, by mesh id. A mesh is uploaded the first
// time it is drawn and freed by Purge once the mesh itself is gone.
class GpuMeshCache {
  public:
    GpuMeshCache() = default;
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    const GpuMesh& Upload(const std::shared_ptr<const Mesh>& m);
    // An uploaded mesh.
    const GpuMesh& at(const Mesh& m) const;
    // Frees the meshes whose source no longer exists.
    void Purge();

  private:
    static void Free(GpuMesh& g);

    std::unordered_map<uint64_t, GpuMesh> meshes_;
};

}  // namespace kivo
