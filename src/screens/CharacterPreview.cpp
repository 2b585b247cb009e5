/*
 * Keeps an image showing the store icon of the last selected character. Enabling, starting and
 * each selection event all lead to Refresh, which asks the store afresh and keeps no selection of
 * its own.
 */
#include "screens/CharacterPreview.h"

#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Image.h"
#include "store/CharacterIconCache.h"
#include "store/StoreController.h"

namespace kivo {

void CharacterPreview::Start() {
    GameEventsSystem<StoreControllerEvent, CharacterType>::Instance().Subscribe(
        StoreControllerEvent::OnCharacterSelected, {this, &CharacterPreview::OnCharacterSelected},
        true);
    Refresh();
}

void CharacterPreview::OnEnable() {
    // Drawing comes before the lookup in Refresh, which switches the image off when no sprite is
    // found.
    CharacterIconCache::EnsureDrawn();
    Refresh();
}

void CharacterPreview::OnCharacterSelected(CharacterType) {
    Refresh();
}

void CharacterPreview::Refresh() {
    ui::Image* picture = image.get();
    GameManager* manager = GameManager::Instance();
    StoreController* store = manager ? manager->GetStoreController() : nullptr;
    // Without a manager or store the image keeps its present sprite and visibility.
    if (!picture || !store) {
        return;
    }
    picture->sprite =
        ui::Sprite::Find(store->GetIconForCharacterType(store->GetLastSelectedCharacter()));
    picture->SetEnabled(static_cast<bool>(picture->sprite));
}

}  // namespace kivo
