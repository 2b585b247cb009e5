#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/RectTransform.h"

namespace kivo {

class AnimatedParticle;

// Sends its particles (collected coins) from the start rectangle to the
// target one, each along its own curve, after a random delay and at a random
// speed.
class CollectionEmiter : public Component {
  public:
    std::vector<Ref<AnimatedParticle>> animatedParticles;
    Ref<ui::RectTransform> targetTransform;
    Ref<ui::RectTransform> startTransform;
    float minDelay = 0;
    float maxDelay = 0.3f;
    float minParticleSpeed = 1;
    float maxParticleSpeed = 2;
    float minAngle = 0;
    float maxAngle = 360;  // degrees
    Vector2 startPosition{0, 0};

    void StartEffect();

    void Start() override;
};

}  // namespace kivo
