#pragma once

#include <memory>

#include "platform/base/Bounds.h"
#include "platform/object/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kivo {

// Draws a mesh at its object's transform with one material. Shown while the
// component is enabled and its object active.
class MeshRenderer : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(const MeshDesc& shape, const Material& material);
    MeshRenderer(std::shared_ptr<const Mesh> mesh, const Material& material);

    std::shared_ptr<const Mesh> mesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

    void SetShape(const MeshDesc& shape);
    // The mesh's box in object space (empty without a mesh).
    Bounds localBounds() const;
    // The world box around the mesh as placed by the transform.
    Bounds bounds() const;
};

}  // namespace kivo
