#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kivo {

// Draws fixed meshes at their own poses under its object, each as a
// MeshRenderer on a child object at that pose would be drawn (the same
// culling, shadows and keep-clear distance), without an object or a
// component each. For looks whose parts never move, scale or hide apart from
// the whole; a part that does keeps an object of its own.
class MeshParts final : public Component {
  public:
    struct Part {
        const char* name = "";
        std::shared_ptr<const Mesh> mesh;
        Material material;
        Matrix4 local{1};  // the part's pose in its object's space
        bool castShadows = true;
        bool receiveShadows = true;
        bool hideNearCamera = false;
    };

    std::vector<Part> parts;

    // A part at `position`, turned by `euler` (degrees, as Transform's).
    Part& Add(const char* name, std::shared_ptr<const Mesh> mesh, const Material& material,
              const Vector3& position, const Vector3& euler = {0, 0, 0});
    // The first part of that name, or null.
    const Part* Find(std::string_view name) const;
    // The world box around a part's mesh as placed now.
    Bounds bounds(const Part& part) const;
};

}  // namespace kivo
