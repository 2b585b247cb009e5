#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo::ui {
class Text;
}

namespace kivo::app {

// A strip across the top of the screen that tells the player their progress
// is not being saved, and why, while that is so. It takes no touches and
// blocks nothing: the game goes on under it, and it goes away once the store
// has written everything again.
class SaveNotice : public Component {
  public:
    static constexpr const char* kObjectName = "SaveNotice";

    Ref<GameObject> strip;
    Ref<ui::Text> label;

    // The text shown for a store problem ("" hides the strip).
    static std::string NoticeText(const std::string& problem);

    void Update() override;
};

// Adds the notice on a canvas of its own, above the game's screens.
SaveNotice& AddSaveNotice(Scene& scene);

}  // namespace kivo::app
