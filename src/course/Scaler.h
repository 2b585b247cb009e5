#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Camera.h"

namespace kivo {

// Stretches its object along x so that its mesh spans the screen's width
// (times scaleModifier) as seen through `cam`.
class Scaler : public Component {
  public:
    Ref<Camera> cam;
    float scaleModifier = 1.05f;

    void Start() override;
};

}  // namespace kivo
