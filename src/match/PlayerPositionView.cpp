/*
 * Writes the player's run position and the racer count into a label on each update.
 */
#include "match/PlayerPositionView.h"

#include "match/GameManager.h"
#include "platform/base/Format.h"

namespace kivo {

void PlayerPositionView::Update() {
    GameManager* manager = GameManager::Instance();
    // Without a label or a manager the text stays as it was.
    if (ui::Text* label = currentPositionText.get(); label && manager) {
        label->text = Format("{0}/{1}", manager->GetCharacterRunPosition(),
                             manager->GetAllCharactersInRunCount());
    }
}

}  // namespace kivo
