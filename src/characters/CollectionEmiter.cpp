/*
 * Launches a group of interface particles from one rectangle to another. For each particle
 * StartEffect places it at the start, builds a three-point path with a randomly turned middle
 * point, and passes that to Setup with a random delay and speed.
 */
#include "characters/CollectionEmiter.h"

#include <cmath>

#include "characters/AnimatedParticle.h"
#include "platform/base/Random.h"
#include "platform/object/Transform.h"

namespace kivo {

void CollectionEmiter::Start() {
    if (ui::RectTransform* start = startTransform.get()) {
        startPosition = start->anchoredPosition;
    }
}

void CollectionEmiter::StartEffect() {
    ui::RectTransform* start = startTransform.get();
    ui::RectTransform* target = targetTransform.get();
    if (!start || !target) {
        return;
    }
    for (const Ref<AnimatedParticle>& ref : animatedParticles) {
        AnimatedParticle* particle = ref.get();
        if (!particle) {
            continue;
        }
        // Read afresh on each launch, so a start rectangle that has moved since Start is followed;
        // startPosition is not used here.
        const Vector2 from = start->anchoredPosition;
        if (ui::RectTransform* rect = particle->rectTransform.get()) {
            rect->anchoredPosition = from;
        }
        const Vector3 local = target->transform().localPosition();
        const Vector2 to{local.x, local.y};
        const Vector2 offset = to - from;
        const float distance = glm::length(offset);
        // When start and target coincide there is no direction to normalise, and zero avoids
        // dividing by zero.
        const Vector2 direction = distance > 0.00001f ? offset / distance : Vector2(0, 0);
        const float angle = glm::radians(Random::Range(minAngle, maxAngle));
        // Rotates the direction by the random angle. From (0, 0) to (100, 0) at 90 degrees, (1, 0)
        // becomes (0, 1) and the middle point is (0, 50).
        const Vector2 turned{direction.x * std::cos(angle) - direction.y * std::sin(angle),
                             direction.x * std::sin(angle) + direction.y * std::cos(angle)};
        // The middle point is used as it stands, not offset from the start.
        std::vector<Vector2> points{from, distance / 2 * turned, to};
        const float delay = Random::Range(minDelay, maxDelay);
        const float speed = Random::Range(minParticleSpeed, maxParticleSpeed);
        particle->Setup(std::move(points), delay, speed);
    }
}

}  // namespace kivo
