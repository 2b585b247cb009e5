#pragma once

#include <vector>

#include "core/IGameProgressView.h"
#include "core/ILevelProgressView.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Color.h"

namespace kivo {

namespace ui {
class Image;
class Slider;
class Text;
}  // namespace ui

// One level of the strip: its number, or the mark of a completed or a gift level.
class LevelItemView : public Component {
  public:
    Ref<ui::Text> levelNumberLabel;
    Ref<ui::Image> backgroundImage;
    Ref<ui::Image> foregroundImage;
    Ref<ui::Image> iconImage;
    Ref<ui::Image> giftImage;
    Color completedLevelColor = Color::FromHex(0x4cc26a);
    Color notCompletedLevelColor = Color::FromHex(0xe9e0f0);
    Color currentLevelColor = Color::FromHex(0xffc83d);

    void Setup(const LevelData& levelData);
};

// The strip of the levels of the current sequence, with a bar that stands at
// the current level's item.
class ProgressView : public Component, public IGameProgressView {
  public:
    Ref<ui::Slider> progressBar;
    std::vector<Ref<LevelItemView>> levelItemViews;

    // Throws when the items do not match the item views one to one.
    void Setup(const std::vector<LevelData>& itemsData) override;
};

// The race bar from the current level's item to the next level's.
class LevelProgressView : public Component, public ILevelProgressView {
  public:
    Ref<LevelItemView> currentLevelView;
    Ref<LevelItemView> nextLevelView;
    Ref<ui::Slider> progressBar;

    void Setup(const LevelData& currentLevel, const LevelData& nextLevel) override;
    void SetCurrentProgress(float progress) override;
};

}  // namespace kivo
