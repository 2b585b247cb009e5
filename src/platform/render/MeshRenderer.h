#pragma once

#include <memory>

#include "platform/object/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kivo {

// Draws a mesh at its object's transform with one material. Shown while the
// component is enabled and its object active.
class MeshRenderer final : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(const MeshDesc& shape, const Material& material);
    MeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material);

    std::shared_ptr<const Mesh> mesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;
    // Left out of the picture near the camera (Camera::hideNearDistance).
    bool hideNearCamera = false;

    void SetShape(const MeshDesc& shape);
    // The mesh's box in object space (a point at the origin without a mesh).
    Bounds localBounds() const;
    // The world box around the mesh as placed by the transform (a point at
    // the object's position without a mesh).
    Bounds bounds() const;
};

}  // namespace kivo
