/*
 * Turns LevelData into the look of level items and the position of their bars. ProgressView hands
 * each entry to the item view at the same index, then sets its bar from the entry marked current.
 * LevelProgressView fills a current and a next item and takes its bar value from its caller. Both
 * rely on LevelItemView, which resets its parts before it picks a look, so a view can be set up
 * again for another level.
 */
#include "results/LevelProgressViews.h"

#include <stdexcept>
#include <string>

#include "core/LevelData.h"
#include "platform/base/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kivo {

namespace {

void Enable(Component* c, bool enabled) {
    if (c) {
        c->SetEnabled(enabled);
    }
}

}  // namespace

void LevelItemView::Setup(const LevelData& levelData) {
    ui::Text* label = levelNumberLabel.get();
    ui::Image* foreground = foregroundImage.get();
    if (label) {
        label->text = levelData.Type() == GameProgressItemType::Completed
                          ? std::string()
                          : std::to_string(levelData.Level());
    }
    // Start from a plain completed look; the branches below override it. Without this reset, parts
    // switched on by an earlier Setup would stay visible.
    Enable(foreground, true);
    Enable(iconImage.get(), false);
    Enable(giftImage.get(), false);
    Enable(label, false);
    if (foreground) {
        foreground->color = completedLevelColor;
    }
    if (levelData.IsCurrentLevel()) {
        Enable(label, true);
        if (foreground) {
            foreground->color = currentLevelColor;
        }
    }
    switch (levelData.Type()) {
        case GameProgressItemType::Gift:
            Enable(giftImage.get(), true);
            // A current gift level had its label switched on above, so it is hidden again; the
            // current colour stays.
            Enable(label, false);
            break;
        case GameProgressItemType::NotCompleted:
            Enable(label, true);
            if (!levelData.IsCurrentLevel()) {
                Enable(foreground, false);
                if (foreground) {
                    foreground->color = notCompletedLevelColor;
                }
            }
            break;
        case GameProgressItemType::Completed:
            Enable(iconImage.get(), true);
            break;
    }
}

void ProgressView::Setup(const std::vector<LevelData>& itemsData) {
    if (itemsData.size() != levelItemViews.size()) {
        throw std::runtime_error("levelItemViews.count != itemsData");
    }
    for (size_t i = 0; i < itemsData.size(); ++i) {
        if (LevelItemView* item = levelItemViews[i].get()) {
            item->Setup(itemsData[i]);
        }
    }
    // The first current item wins; with none, the index stays -1 and the bar keeps its old value.
    // In a sequence of 6, index 2 gives 2 / 5 = 0.4.
    int current = -1;
    for (size_t i = 0; i < itemsData.size(); ++i) {
        if (itemsData[i].IsCurrentLevel()) {
            current = static_cast<int>(i);
            break;
        }
    }
    Log::Info("Current level " + std::to_string(current));
    if (current >= 0) {
        if (ui::Slider* bar = progressBar.get()) {
            bar->SetValue(static_cast<float>(current) /
                          static_cast<float>(LEVELS_COUNT_IN_SEQUENCE - 1));
        }
    }
}

void LevelProgressView::Setup(const LevelData& currentLevel, const LevelData& nextLevel) {
    if (LevelItemView* view = currentLevelView.get()) {
        view->Setup(currentLevel);
    }
    if (LevelItemView* view = nextLevelView.get()) {
        view->Setup(nextLevel);
    }
}

void LevelProgressView::SetCurrentProgress(float progress) {
    if (ui::Slider* bar = progressBar.get()) {
        bar->SetValue(progress);
    }
}

}  // namespace kivo
