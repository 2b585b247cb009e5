/*
 * Setup resets the flight and starts ShowAfter, whose isActive flag lets Update move the image
 * each frame until it arrives and is hidden.
 */
#include "characters/AnimatedParticle.h"

#include <algorithm>

#include "platform/time/Time.h"
#include "services/VibroControllerHelper.h"

namespace kivo {

void AnimatedParticle::Setup(std::vector<Vector2> points, float delay, float flightSpeed) {
    SetImageShown(false);
    // A ShowAfter still waiting from an earlier Setup would start this flight too soon.
    StopAllCoroutines();
    isActive = false;
    currentTime = 0;
    speed = flightSpeed;
    controlPoints = std::move(points);
    StartCoroutine(ShowAfter(delay));
}

Routine AnimatedParticle::ShowAfter(float delay) {
    co_await WaitForSeconds{delay};
    isActive = true;
    SetImageShown(true);
}

void AnimatedParticle::Update() {
    if (!isActive || controlPoints.size() < 3) {
        return;
    }
    // Speed is in curve fractions per second, so 2 finishes in half a second.
    currentTime = std::clamp(currentTime + Time::deltaTime() * speed, 0.0f, 1.0f);
    const float t = currentTime;
    const float u = 1 - t;
    // At t 0.5 the points weigh 0.25, 0.5 and 0.25.
    const Vector2 p =
        u * u * controlPoints[0] + 2 * u * t * controlPoints[1] + t * t * controlPoints[2];
    if (ui::RectTransform* rect = rectTransform.get()) {
        rect->anchoredPosition = p;
    }
    if (math::Approximately(t, 1)) {
        VibroControllerHelper::PlayShort();
        isActive = false;
        SetImageShown(false);
        controlPoints.clear();
    }
}

void AnimatedParticle::SetImageShown(bool shown) {
    if (ui::Image* i = image.get()) {
        i->SetEnabled(shown);
    }
}

}  // namespace kivo
