/*
 * Wires developer buttons to the screen switcher once at start, and rewrites a line of match state
 * on every update. The clicks go through uiController, which is looked up at click time, so an
 * empty reference makes a click do nothing.
 */
#include "screens/DevScreen.h"

#include "match/GameManager.h"
#include "platform/base/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/UIController.h"

namespace kivo {

void DevScreen::Start() {
    if (ui::Button* win = winButton.get()) {
        win->onClick.AddListener([this] {
            if (UIController* ui = uiController.get()) {
                ui->OnGenerateLevelClicked();
            }
        });
    }
    for (size_t i = 0; i < levelButtons.size(); ++i) {
        if (ui::Button* button = levelButtons[i].get()) {
            // Captured by value, so the third button keeps asking for level 2 after the loop has
            // moved on.
            const int level = static_cast<int>(i);
            button->onClick.AddListener([this, level] {
                if (UIController* ui = uiController.get()) {
                    ui->OnLoadLevelClicked(level);
                }
            });
        }
    }
}

void DevScreen::Update() {
    ui::Text* label = stateLabel.get();
    GameManager* manager = GameManager::Instance();
    if (!label || !manager) {
        return;
    }
    // Indexed by the game state's integer value, so the order here must follow that enum, and a
    // new state needs an entry.
    static const char* kStates[] = {"waiting", "racing", "finished"};
    label->text = Format("level {0}  {1}  coins {2}  racers {3}", manager->GetCurrentLevel(),
                         kStates[static_cast<int>(manager->GetGameState())], manager->Coins(),
                         manager->GetAllCharactersInRunCount());
}

}  // namespace kivo
