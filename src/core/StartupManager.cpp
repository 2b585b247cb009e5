/*
 * Runs the start-up sequence as one coroutine: load the text table, wait frame by frame until it
 * reports ready, show the progress text, then ask the engine for the next scene. A recorded error
 * ends the coroutine before the wait, so the scene request is not reached.
 */
#include "core/StartupManager.h"

#include <exception>

#include "core/LocalizationManager.h"
#include "platform/base/Log.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Text.h"

namespace kivo {

void StartupManager::Start() {
    StartCoroutine(Load());
}

Routine StartupManager::Load() {
    LocalizationManager* manager = LocalizationManager::instance();
    if (!manager) {
        error_ = "There is no localization manager on the start-up scene";
    } else {
        try {
            manager->LoadLocalizedText(LocalizationManager::kFileName);
        } catch (const std::exception& e) {
            error_ = e.what();
        }
    }
    // A null manager has set error_ above, so the code past this block can use manager without
    // checking it again.
    if (failed()) {
        Log::Error("The game cannot start: {}", error_);
        if (ui::Text* label = errorLabel.get()) {
            label->text = error_;
            label->gameObject().SetActive(true);
        }
        if (GameObject* panel = errorPanel.get()) {
            panel->SetActive(true);
        }
        if (ui::Text* label = statusLabel.get()) {
            label->gameObject().SetActive(false);
        }
        co_return;
    }
    while (!manager->GetIsReady()) {
        co_await NextFrame{};
    }
    if (ui::Text* label = statusLabel.get()) {
        label->text = manager->GetLocalizedValue("loading");
    }
    // The scene is built at the end of this frame, after it was drawn with
    // the progress shown.
    if (Engine* engine = Engine::current()) {
        engine->LoadScene(sceneNameToMoveWhenReady);
    }
}

}  // namespace kivo
