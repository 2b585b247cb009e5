#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"

namespace kivo {

namespace ui {
class Text;
}

// The start-up scene's component: loads the localization table, then the
// scene named sceneNameToMoveWhenReady. A table that cannot be loaded stops
// the start: the fault is logged, kept in error() and shown on errorLabel.
class StartupManager : public Component {
  public:
    std::string sceneNameToMoveWhenReady;
    // Shows the progress while the game scene is built, then nothing.
    Ref<ui::Text> statusLabel;
    // Shows a load failure, on errorPanel.
    Ref<ui::Text> errorLabel;
    Ref<GameObject> errorPanel;

    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    void Start() override;

  private:
    Routine Load();

    std::string error_;
};

}  // namespace kivo
