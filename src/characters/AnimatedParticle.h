#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kivo {

// An interface image that flies along a quadratic Bezier curve (three control
// points, in anchored positions) once its delay has passed, and gives a short
// haptic pulse on arrival.
class AnimatedParticle : public Component {
  public:
    float speed = 1;
    float currentTime = 0;
    std::vector<Vector2> controlPoints;
    Ref<ui::RectTransform> rectTransform;
    Ref<ui::Image> image;
    bool isActive = false;

    // Hides the image and starts the flight over `points` after `delay` seconds.
    void Setup(std::vector<Vector2> points, float delay, float flightSpeed);

    void Update() override;

  private:
    Routine ShowAfter(float delay);
    void SetImageShown(bool shown);
};

}  // namespace kivo
