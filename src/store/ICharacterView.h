#pragma once

#include "core/CharacterType.h"
#include "platform/ui/Sprite.h"

namespace kivo {

// One character's icon, revealed in proportion to its unlock progress.
class ICharacterView {
  public:
    virtual ~ICharacterView() = default;
    virtual void UpdateView(CharacterType type, const ui::Sprite& characterSprite,
                            float currentCharacterProrgess) = 0;
    virtual void UpdateProgress(float newProgress) = 0;
    virtual CharacterType GetCharacterType() const = 0;
};

}  // namespace kivo
