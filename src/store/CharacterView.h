#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "store/ICharacterView.h"

namespace kivo {

class SlidableMask;

// The large view of one character: its icon revealed from the bottom up as
// far as its progress, and the percentage while it is not complete.
class CharacterView : public Component, public ICharacterView {
  public:
    Ref<ui::Image> characterImage;
    Ref<SlidableMask> slidableMask;
    Ref<ui::Text> currentProgressView;
    // Optional art: the character's silhouette behind the revealed icon.
    Ref<ui::Image> silhouetteImage;

    void UpdateView(CharacterType type, const ui::Sprite& characterSprite,
                    float currentCharacterProrgess) override;
    // Empty label at 1 or more; otherwise the progress in whole percent,
    // rounded up.
    void UpdateProgress(float newProgress) override;
    CharacterType GetCharacterType() const override { return type_; }

  private:
    CharacterType type_ = CharacterType::NONE;
};

}  // namespace kivo
