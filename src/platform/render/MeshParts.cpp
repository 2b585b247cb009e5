/*
 * Keeps a list of fixed meshes with their poses under one object, filled with Add and looked up by
 * name; bounds() carries the box of a part's mesh into the world.
 */
#include "platform/render/MeshParts.h"

#include "platform/object/GameObject.h"

namespace kivo {

MeshParts::Part& MeshParts::Add(const char* name, std::shared_ptr<const Mesh> mesh,
                                const Material& material, const Vector3& position,
                                const Vector3& euler) {
    // The returned reference holds only until the next Add, which may move the list.
    Part& part = parts.emplace_back();
    part.name = name;
    part.mesh = std::move(mesh);
    part.material = material;
    // As a child's transform would place it.
    const Quaternion turn =
        euler != Vector3(0, 0, 0) ? glm::normalize(math::Euler(euler)) : math::Identity();
    part.local = math::PoseMatrix(position, turn);
    return part;
}

const MeshParts::Part* MeshParts::Find(std::string_view name) const {
    for (const Part& part : parts) {
        if (name == part.name) {
            return &part;
        }
    }
    return nullptr;
}

Bounds MeshParts::bounds(const Part& part) const {
    const Matrix4 model = transform().localToWorldMatrix() * part.local;
    // A part without a mesh gives an empty box at its own position.
    if (!part.mesh) {
        return Bounds(Vector3(model[3]), {0, 0, 0});
    }
    return TransformBounds(part.mesh->bounds, model);
}

}  // namespace kivo
