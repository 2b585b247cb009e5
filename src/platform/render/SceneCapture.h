#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Sprite.h"

namespace kivo {

class Camera;

// A live picture of part of the scene for the interface: while enabled, each
// frame the renderer draws the scene through `camera` on an empty background
// into the texture of `Picture()`, which an image shows. Until then (and
// headless, always) the picture has no pixels and draws nothing.
class SceneCapture : public Component {
  public:
    Ref<Camera> camera;
    int width = 512;
    int height = 512;
    std::string textureName = "scene capture";

    // The sprite the renderer draws into, registered on first use.
    ui::Sprite Picture();

    void Awake() override { Picture(); }
};

}  // namespace kivo
