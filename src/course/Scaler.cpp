/*
 * Measures the mesh's width on screen once, in Start, and sets the x scale from it; later camera
 * or screen changes are not followed.
 */
#include "course/Scaler.h"

#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace kivo {

void Scaler::Start() {
    Camera* camera = cam.get();
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!camera || !renderer) {
        return;
    }
    // The bounds' top-left and bottom-right corners at the object's depth.
    const Bounds bounds = renderer->bounds();
    const float z = transform().position().z;
    const Vector3 first = camera->WorldToScreenPoint({bounds.min().x, bounds.max().y, z});
    const Vector3 second = camera->WorldToScreenPoint({bounds.max().x, bounds.min().y, z});
    const float width = second.x - first.x;
    if (width > 0) {
        Vector3 scale = transform().localScale();
        // This replaces the old x scale, so the width should be measured at scale 1: 540 pixels on
        // a 1080 screen gives 1.05 * 1080 / 540 = 2.1.
        scale.x = scaleModifier * static_cast<float>(Input::screenWidth()) / width;
        transform().SetLocalScale(scale);
    }
}

}  // namespace kivo
