#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

namespace ui {
class Image;
}

// Fades an image in (to the alpha it had at creation) or out. A fade runs to
// just short of its target and is not stopped by a new fade or a reset.
class ImageAnimation : public Component {
  public:
    void ResetAlpha(float newAlpha);
    void FadeIn(float duration);
    void FadeOut(float duration);
    ui::Image* Image();
    float startAlpha() const { return _startAlpha; }

    void Awake() override;

  private:
    Routine ChangeAlphaTo(float targetAlpha, float duration);

    Ref<ui::Image> _image;
    float _startAlpha = 1;
};

}  // namespace kivo
