#pragma once

#include "platform/object/Scene.h"
#include "platform/ui/Color.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Texture.h"

namespace kivo::ui {

// Components that draw in the immediate-mode pass implement this; OnGUI runs
// once per painted frame while the component is active and enabled.
struct IOnGui {
    virtual ~IOnGui() = default;
    virtual void OnGUI() = 0;
};

// Immediate-mode drawing, valid inside OnGUI. Rectangles are screen pixels
// with the origin at the bottom-left. The pass draws over the 3D scene and
// under the canvases.
class Gui {
  public:
    // Draws the texture stretched over the rectangle; alphaBlend false draws it opaque.
    static void DrawTexture(const Rect& rect, TextureHandle texture, bool alphaBlend = true);
    static void DrawTexture(const Rect& rect, TextureHandle texture, const Color& color,
                            bool alphaBlend = true);
    // Whether a pass is running (drawing outside one does nothing).
    static bool inPass();
};

// Runs OnGUI of every active, enabled IOnGui component and returns what they drew.
DrawList RunGuiPass(Scene& scene);

}  // namespace kivo::ui
