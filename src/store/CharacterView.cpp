/*
 * Shows one character by passing its icon, silhouette and progress to the parts of the view.
 * UpdateView sets both pictures and the type, then hands the progress to UpdateProgress, which can
 * also be called alone as the progress changes. A part whose Ref is empty is skipped.
 */
#include "store/CharacterView.h"

#include <cmath>

#include "platform/base/Format.h"
#include "store/CharacterIcons.h"
#include "store/SlidableMask.h"

namespace kivo {

void CharacterView::UpdateView(CharacterType type, const ui::Sprite& characterSprite,
                               float currentCharacterProrgess) {
    if (ui::Image* image = characterImage.get()) {
        image->sprite = characterSprite;
    }
    if (ui::Image* shadow = silhouetteImage.get()) {
        // Found by name, so the silhouette has to be registered beside the icon, as
        // CharacterIcons::Register does.
        shadow->sprite = ui::Sprite::Find(CharacterIcons::SilhouetteName(characterSprite.name));
    }
    type_ = type;
    UpdateProgress(currentCharacterProrgess);
}

void CharacterView::UpdateProgress(float newProgress) {
    // The mask is set before the label is checked, so a view without a label still reveals its
    // icon.
    if (SlidableMask* mask = slidableMask.get()) {
        mask->SetProgress(newProgress);
    }
    ui::Text* label = currentProgressView.get();
    if (!label) {
        return;
    }
    if (newProgress >= 1) {
        label->text.clear();
        return;
    }
    // Rounded up, past the float noise of a progress such as 1 - 4/5 (0.2
    // must read 20, not 21).
    const int percent = static_cast<int>(std::ceil(static_cast<double>(newProgress) * 100 - 1e-3));
    label->text = Format("{0}%", percent);
}

}  // namespace kivo
