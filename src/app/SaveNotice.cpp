/*
 * Builds a hidden warning strip on its own canvas and keeps it in step with the preferences store.
 * Each Update turns the store's current problem into text, and whether that text is empty decides
 * whether the strip is active.
 */
#include "app/SaveNotice.h"

#include "platform/object/Scene.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kivo::app {

namespace {

// Above every screen of the game.
constexpr int kSortingOrder = 1000;
// In the scaler's reference units, where the screen is 1080 by 2340.
constexpr float kStripHeight = 170;

}  // namespace

std::string SaveNotice::NoticeText(const std::string& problem) {
    return problem.empty() ? std::string() : "Progress cannot be saved: " + problem;
}

void SaveNotice::Update() {
    ui::Text* text = label.get();
    GameObject* shownStrip = strip.get();
    // Either object may be gone or not yet assigned; then there is nothing to update.
    if (!text || !shownStrip) {
        return;
    }
    const std::string shown = NoticeText(Preferences::Problem());
    // Text and active state are written only when they differ, so an unchanged problem costs no
    // interface work.
    if (text->text != shown) {
        text->text = shown;
    }
    if (shownStrip->activeSelf() != !shown.empty()) {
        shownStrip->SetActive(!shown.empty());
    }
}

SaveNotice& AddSaveNotice(Scene& scene) {
    GameObject& canvas = scene.CreateGameObject(SaveNotice::kObjectName);
    canvas.AddComponent<ui::Canvas>().sortingOrder = kSortingOrder;
    ui::CanvasScaler& scaler = canvas.AddComponent<ui::CanvasScaler>();
    scaler.referenceResolution = {1080, 2340};
    scaler.matchWidthOrHeight = 0.5f;

    GameObject& strip = ui::CreateUiObject(canvas, "Strip");
    // Stretches across the full width at the top edge. With a centred pivot, the offset of -170 /
    // 2 = -85 makes the strip cover the top 170 units.
    ui::RectOf(strip).SetAnchors({0, 1}, {1, 1});
    ui::RectOf(strip).sizeDelta = {0, kStripHeight};
    ui::RectOf(strip).anchoredPosition = {0, -kStripHeight / 2};
    ui::Image& back = strip.AddComponent<ui::Image>();
    back.color = Color(0.55f, 0.08f, 0.1f, 0.85f);
    back.raycastTarget = false;

    GameObject& textObject = ui::CreateUiObject(strip, "Text");
    ui::RectOf(textObject).SetAnchors({0, 0}, {1, 1});
    ui::RectOf(textObject).sizeDelta = {-60, -20};
    ui::Text& text = textObject.AddComponent<ui::Text>();
    text.fontSize = 40;
    text.bestFit = true;
    text.minFontSize = 24;
    text.alignment = ui::TextAnchor::MiddleCenter;
    text.color = Color::White();
    text.raycastTarget = false;
    strip.SetActive(false);

    // Sits on the canvas object, not on the strip, because the strip is what it switches off and
    // must be able to switch on again.
    SaveNotice& notice = canvas.AddComponent<SaveNotice>();
    notice.strip = &strip;
    notice.label = &text;
    return notice;
}

}  // namespace kivo::app
