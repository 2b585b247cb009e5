#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Sprite.h"
#include "screens/ISettingsView.h"

namespace kivo {

class Animator;
namespace ui {
class Button;
class Image;
}  // namespace ui

// The settings screen: the haptics switch (stored under "IsVibroEnabled") and
// the picture of the sound switch, which follows the sound toggle's animator
// parameter "isSoundEnabled" (the sound manager owns that setting).
class SettingsScreen : public Component, public ISettingsView {
  public:
    Ref<ui::Button> vibroButton;
    Ref<ui::Image> vibroImage;
    ui::Sprite vibroOn;
    ui::Sprite vibroOff;
    bool isVibroEnabled = true;
    Ref<Animator> soundToggle;
    Ref<ui::Image> soundImage;

    void SetVibroEnabled(bool isEnabled) override;
    void OnVibroClicked();

    void Start() override;
    void LateUpdate() override;
};

}  // namespace kivo
