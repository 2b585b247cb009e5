#pragma once

#include <vector>

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Scene.h"

namespace kivo::ui {

class Graphic;

// The root of an interface drawn over the screen (screen-space overlay). Its
// rectangle is the whole screen; its objects draw in hierarchy order (later
// siblings on top). Canvases draw in ascending sortingOrder, canvases of equal
// order in the order they were enabled. A canvas inside another canvas is part
// of the outer one.
class Canvas : public Component {
  public:
    int sortingOrder = 0;
    // Canvas units to pixels when no CanvasScaler is on the object.
    float scaleFactor = 1;

    // Pixels per canvas unit on a screen of this size.
    float ScaleFactor(Vector2 screenSize) const;
    bool isRootCanvas() const;

    void OnEnable() override;
    void OnDisable() override;
};

// The enabled canvases of a scene.
class CanvasRegistry : public SceneSystem {
  public:
    explicit CanvasRegistry(Scene&) {}
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    // Root canvases in drawing order.
    std::vector<Canvas*> RootCanvases() const;

  private:
    std::vector<Ref<Canvas>> canvases_;
};

// Every active, enabled graphic of the scene's canvases, back to front.
std::vector<Graphic*> GraphicsInDrawOrder(Scene& scene);
// The same for one canvas.
void CollectGraphics(Canvas& canvas, std::vector<Graphic*>& out);

}  // namespace kivo::ui
