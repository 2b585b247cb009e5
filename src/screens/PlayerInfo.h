#pragma once

#include <string>

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/ui/Color.h"

namespace kivo {

class NameTag;

// The floating name tag above a racer: a bot shows a player-like name from
// the nickname list, the player's runner the stored player name. The tag's
// arrow is its colour, one for the player and one for the bots. The player's
// tag follows every new name entered on the main screen.
class PlayerInfo : public Component {
  public:
    Ref<NameTag> playerName;
    Color playerArrowSprite = Color::FromHex(0xffe066);
    Color botArrowSprite = Color::White();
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
