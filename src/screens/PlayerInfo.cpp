/*
 * Builds a racer's name tag, fills it once in Start and keeps it hidden or turned to the camera
 * from frame to frame. AttachNameTag creates the tag object and fills in the fields that Start
 * reads. Start then picks the bot or the player look by whether the racer carries an AIController.
 * Only the player's tag subscribes to name changes, which arrive through SetName.
 */
#include "screens/PlayerInfo.h"

#include "characters/AIController.h"
#include "core/GameDataRepository.h"
#include "core/GameEventsSystem.h"
#include "match/GameManager.h"
#include "match/NicknamesManager.h"
#include "platform/object/Scene.h"
#include "platform/render/NameTag.h"
#include "platform/ui/Shapes.h"
#include "screens/MainScreen.h"
#include "screens/UIController.h"

namespace kivo {

void PlayerInfo::AttachNameTag(GameObject& racer, float height) {
    GameObject& tagObject = racer.CreateChild("PlayerInfo");
    NameTag& tag = tagObject.AddComponent<NameTag>();
    tag.offset = {0, height, 0};
    PlayerInfo& info = racer.AddComponent<PlayerInfo>();
    info.playerName = &tag;
    info.rootUiObject = &tagObject;
    info.playerArrowSprite = ui::shapes::ArrowDown(64);
    info.botArrowSprite = ui::shapes::PointerDown(48);
}

// Without a game manager the camera stays empty, so the tag is never turned, and a bot's name is
// left blank.
void PlayerInfo::Start() {
    GameManager* manager = GameManager::Instance();
    _cam = manager ? manager->Cam() : nullptr;
    NameTag* tag = playerName.get();
    if (!tag) {
        return;
    }
    if (GetComponent<AIController>()) {
        tag->arrow = botArrowSprite;
        tag->arrowColor = botColor;
        tag->color = botColor;
        NicknamesManager* names = manager ? manager->GetComponent<NicknamesManager>() : nullptr;
        tag->text = names ? names->GetRandomNickName() : "";
    } else {
        tag->arrow = playerArrowSprite;
        tag->arrowColor = playerColor;
        tag->color = playerColor;
        tag->order = 1;
        tag->text = GameDataRepository<GameDataKeys>::GetString(GameDataKeys::PlayerName);
        // On the first launch the game manager stores the default name after
        // this runner started: read it again on the first frame.
        nameToRead_ = tag->text.empty();
        GameEventsSystem<MainScreen::Event, std::string>::Instance().Subscribe(
            MainScreen::Event::ChangeName, {this, &PlayerInfo::SetName}, true);
    }
}

void PlayerInfo::SetName(const std::string& name) {
    if (NameTag* tag = playerName.get()) {
        tag->text = name;
    }
}

// The stored name is read again at most once, because the flag is cleared before the read, even
// when the name is still empty.
void PlayerInfo::Update() {
    if (nameToRead_) {
        nameToRead_ = false;
        SetName(GameDataRepository<GameDataKeys>::GetString(GameDataKeys::PlayerName));
    }
    if (NameTag* tag = playerName.get()) {
        GameManager* manager = GameManager::Instance();
        UIController* ui = manager ? manager->uiController.get() : nullptr;
        // With no UI controller nothing can cover the race, so the tag stays shown.
        tag->SetEnabled(!ui || !ui->IsRaceCovered());
    }
    GameObject* cam = _cam.get();
    GameObject* root = rootUiObject.get();
    if (cam && root && scene().drawn()) {
        root->transform().LookAt(cam->transform().position(), math::kUp);
    }
}

}  // namespace kivo
