#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/Bounds.h"

namespace kivo {

struct Vertex {
    Vector3 position;
    Vector3 normal;
};

// Triangles in object space. Front faces wind counter-clockwise around their
// outward normal: (b - a) x (c - a) points out of the surface.
class Mesh {
  public:
    Mesh();
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    Bounds bounds;

    // Unique for the life of the process; the renderer keys its buffers by it.
    uint64_t id() const { return id_; }
    size_t triangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();
    // Scales positions per axis and corrects the normals.
    void Scale(const Vector3& factors);
    // Appends another mesh moved by `m`.
    void Append(const Mesh& other, const Matrix4& m = Matrix4(1.0f));
    // Gives back the room the lists grew beyond their contents (a mesh merged
    // from many Appends is done).
    void ShrinkToFit();

  private:
    uint64_t id_;
};

// The procedural shapes. Every shape is centred on the origin; `size` is its
// full extent along each axis.
// The world box around `box` carried by `m` (all eight corners enclosed).
Bounds TransformBounds(const Bounds& box, const Matrix4& m);

enum class MeshShape {
    Box,         // size
    Sphere,      // an ellipsoid when the sizes differ
    Capsule,     // along y: radius size.x / 2, total height size.y
    Cylinder,    // along y, with flat caps
    Cone,        // along y, apex at the top
    RoundedBox,  // size, edges rounded by `radius`
    Plane,       // horizontal (x, z), facing +y
    Quad,        // upright (x, y), facing -z
};

struct MeshDesc {
    MeshShape shape = MeshShape::Box;
    Vector3 size{1, 1, 1};
    float radius = 0.1f;  // RoundedBox only
    int segments = 0;     // around the shape; 0 picks a default per shape
    bool operator==(const MeshDesc&) const = default;
};

namespace meshes {

Mesh Box(const Vector3& size);
Mesh Sphere(const Vector3& size, int segments = 24, int rings = 16);
Mesh Capsule(float radius, float height, int segments = 24, int capRings = 8);
Mesh Cylinder(float radius, float height, int segments = 24);
Mesh Cone(float radius, float height, int segments = 24);
Mesh RoundedBox(const Vector3& size, float radius, int cornerSegments = 4);
Mesh Plane(const Vector2& size);
Mesh Quad(const Vector2& size);

// Generates the mesh a description asks for.
Mesh Generate(const MeshDesc& desc);

// One shared copy per description, generated on first use.
std::shared_ptr<const Mesh> Shared(const MeshDesc& desc);
// Forgets the shared copies that nothing else holds (no renderer, course or
// template uses them); the next Shared call makes them again. Runs on low
// memory. Returns how many went.
size_t DropUnused();

}  // namespace meshes

}  // namespace kivo
