#include "match/PlayerPositionView.h"

#include "match/GameManager.h"
#include "platform/base/Format.h"

namespace kivo {

void PlayerPositionView::Update() {
    if (GameManager* manager = GameManager::Instance()) {
        currentPositionText = Format("{0}/{1}", manager->GetCharacterRunPosition(),
                                     manager->GetAllCharactersInRunCount());
    }
}

}  // namespace kivo
