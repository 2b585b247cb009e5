#pragma once

#include <string>
#include <vector>

#include "platform/assets/TextAsset.h"
#include "platform/object/Component.h"

namespace kivo {

// Player-like names for the bots' name tags, handed out in a shuffled rotation
// that continues across levels for the whole run of the application.
class NicknamesManager : public Component {
  public:
    // One name per line.
    TextAsset nicknamesDB;
    // The non-empty lines of nicknamesDB, shuffled at creation.
    std::vector<std::string> nicknames;
    static inline int currentNick = 0;

    // The next name of the rotation; empty (with an error logged) when the
    // list holds no name.
    std::string GetRandomNickName();

    void Awake() override;
};

}  // namespace kivo
