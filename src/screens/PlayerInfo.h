#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/ui/Color.h"
#include "platform/ui/Sprite.h"

namespace kivo {

class NameTag;

// The floating name tag above a racer: a bot shows a player-like name from
// the nickname list, the player's runner the stored player name. Under the
// name an arrow points at the racer: a bold gold one for the player, a small
// white pointer for the bots; the player's tag takes its place first. The
// player's tag follows every new name entered on the main screen. Tags are
// hidden while a screen covers the race.
class PlayerInfo : public Component {
  public:
    Ref<NameTag> playerName;
    ui::Sprite playerArrowSprite;
    ui::Sprite botArrowSprite;
    Color playerColor = Color::FromHex(0xffe066);
    Color botColor = Color::White();
    Ref<GameObject> rootUiObject;

    // Gives `racer` a name tag floating `height` above its feet: a child
    // "PlayerInfo" carrying the NameTag, and this component on the racer.
    static void AttachNameTag(GameObject& racer, float height);

    // Shows a new name of the player.
    void SetName(const std::string& name);

    void Start() override;
    void Update() override;

  private:
    Ref<GameObject> _cam;
    bool nameToRead_ = false;
};

}  // namespace kivo
