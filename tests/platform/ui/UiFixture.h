/*
 * Gives the UI tests a ready scene with a canvas and an event system, plus helpers that place
 * elements by plain corner coordinates. At canvas scale 1 those coordinates equal screen pixels.
 */
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/object/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kivo::ui {
// GoogleTest finds this by the argument's namespace, so it sits beside Rect and not in the test
// namespace.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace kivo::ui

namespace kivo::ui::test {

// A scene with a 1000 × 2000 screen, one canvas at scale 1 and an event system.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Input state is global and outlives a test, so it is cleared before and after each one.
        input::Reset();
        input::SetScreenSize(1000, 2000);
        canvasObject = &scene.CreateGameObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
        RectOf(*canvasObject);
        events = &scene.CreateGameObject("EventSystem").AddComponent<EventSystem>();
    }
    void TearDown() override { input::Reset(); }

    // A child element pinned at a bottom-left corner `min` with `size` (canvas units).
    GameObject& Element(GameObject& parent, const std::string& name, Vector2 min, Vector2 size) {
        GameObject& o = CreateUiObject(parent, name);
        RectTransform& r = RectOf(o);
        // With anchors and pivot at zero, anchoredPosition is the corner itself and sizeDelta the
        // full size.
        r.anchorMin = r.anchorMax = {0, 0};
        r.pivot = {0, 0};
        r.anchoredPosition = min;
        r.sizeDelta = size;
        return o;
    }
    Image& ImageAt(GameObject& parent, const std::string& name, Vector2 min, Vector2 size) {
        return Element(parent, name, min, size).AddComponent<Image>();
    }

    // Must stay above `scene`, which is initialised from it.
    Engine engine;
    Scene& scene = engine.scene();
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace kivo::ui::test
