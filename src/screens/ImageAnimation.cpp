/*
 * Fades an image's alpha over time with a coroutine that adds or subtracts a step per frame. Awake
 * records the alpha that FadeIn later aims for, while FadeOut aims for 0. Both start from the
 * current alpha, so a caller wanting a full fade calls ResetAlpha first.
 */
#include "screens/ImageAnimation.h"

#include <cmath>

#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

namespace kivo {

void ImageAnimation::Awake() {
    if (ui::Image* image = Image()) {
        _startAlpha = image->alpha();
    }
}

ui::Image* ImageAnimation::Image() {
    if (!_image) {
        _image = GetComponent<ui::Image>();
    }
    return _image.get();
}

void ImageAnimation::ResetAlpha(float newAlpha) {
    if (ui::Image* image = Image()) {
        image->SetAlpha(newAlpha);
    }
}

void ImageAnimation::FadeIn(float duration) {
    StartCoroutine(ChangeAlphaTo(_startAlpha, duration));
}

void ImageAnimation::FadeOut(float duration) {
    StartCoroutine(ChangeAlphaTo(0, duration));
}

Routine ImageAnimation::ChangeAlphaTo(float targetAlpha, float duration) {
    ui::Image* image = Image();
    if (!image) {
        co_return;
    }
    float current = image->alpha();
    // Alpha change per second: from 1 to 0 over 0.5 seconds gives 2, so a frame of 0.1 seconds
    // takes off 0.2.
    const float speed = std::fabs(targetAlpha - current) / duration;
    if (targetAlpha >= current) {
        // The test precedes each write, so a value that reaches or passes the target is never set.
        // Starting at the target writes nothing.
        while (current < targetAlpha) {
            image->SetAlpha(current);
            co_await WaitForEndOfFrame{};
            current += speed * Time::deltaTime();
        }
    } else {
        while (current > targetAlpha) {
            image->SetAlpha(current);
            co_await WaitForEndOfFrame{};
            current -= speed * Time::deltaTime();
        }
    }
}

}  // namespace kivo
