/*
 * Ties a mesh and a material to an object, and works out the box the mesh fills in object space or
 * in the world.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/object/GameObject.h"

namespace kivo {

MeshRenderer::MeshRenderer(const MeshDesc& shape, const Material& m)
    : mesh(meshes::Shared(shape)), material(m) {}

MeshRenderer::MeshRenderer(std::shared_ptr<const Mesh> meshToDraw, const Material& m)
    : mesh(std::move(meshToDraw)), material(m) {}

void MeshRenderer::SetShape(const MeshDesc& shape) {
    mesh = meshes::Shared(shape);
}

Bounds MeshRenderer::localBounds() const {
    return mesh ? mesh->bounds : Bounds();
}

Bounds MeshRenderer::bounds() const {
    if (!mesh) {
        return Bounds(transform().position(), {0, 0, 0});
    }
    // Worked out anew on each call, so moving the object needs no update here.
    return TransformBounds(mesh->bounds, transform().localToWorldMatrix());
}

}  // namespace kivo
