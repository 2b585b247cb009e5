#pragma once

#include <memory>

#include "platform/ui/Texture.h"

namespace kivo {

class Camera;
class Scene;
struct RenderStats;
namespace ui {
class Font;
}

// The name tags over the runners: text in the interface's font on a pill
// made of a disc texture's halves and middle, drawn by the interface painter,
// far ones first.
class NameTagPass {
  public:
    NameTagPass() = default;
    ~NameTagPass();
    NameTagPass(const NameTagPass&) = delete;
    NameTagPass& operator=(const NameTagPass&) = delete;

    void Draw(Scene& scene, const Camera& cam, int width, int height, RenderStats& stats);

  private:
    std::shared_ptr<const ui::Font> font_;
    bool fontMissing_ = false;
    ui::TextureHandle pill_;
};

}  // namespace kivo
