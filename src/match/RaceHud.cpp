/*
 * Copies race state from the GameManager into the race screen's widgets. Start looks up the
 * UIController once; each LateUpdate then sets the badges, the coin and level texts and the
 * respawn panel, skipping a widget that is missing.
 */
#include "match/RaceHud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/Character.h"
#include "match/GameManager.h"
#include "match/RespawnablesManager.h"
#include "platform/object/Scene.h"
#include "screens/UIController.h"

namespace kivo {

void RaceHud::Start() {
    ui_ = scene().FindObjectOfType<UIController>(true);
}

void RaceHud::LateUpdate() {
    const bool covered = ui_ && ui_->IsRaceCovered();
    for (const Ref<GameObject>& badge : badges) {
        // activeSelf equal to covered means the badge is in the wrong state, so SetActive runs
        // only on a change.
        if (GameObject* b = badge.get(); b && b->activeSelf() == covered) {
            b->SetActive(!covered);
        }
    }
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        return;
    }
    if (ui::Text* coins = coinsText.get()) {
        coins->text = std::to_string(manager->Coins());
    }
    if (ui::Text* level = levelText.get()) {
        level->text = std::to_string(manager->GetCurrentLevel());
    }
    const Character* player = manager->PlayerCharacter();
    const bool dead = player && !player->IsActive();
    if (GameObject* panel = respawnPanel.get(); panel && panel->activeSelf() != dead) {
        panel->SetActive(dead);
    }
    ui::Text* count = respawnCountText.get();
    if (!dead || !count) {
        return;
    }
    const auto* respawns = manager->GetComponent<RespawnablesManager>();
    const float left = respawns ? respawns->RespawnTimeLeft(player) : -1;
    // Rounds up and stays at 1 or more: 4.2 shows 5 and 0 shows 1, while -1 (no respawn waiting)
    // clears the text.
    count->text = left < 0 ? "" : std::to_string(std::max(1, static_cast<int>(std::ceil(left))));
}

}  // namespace kivo
