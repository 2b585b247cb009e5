#pragma once

#include <epoxy/gl.h>

#include <string>

#include "platform/render/FrameView.h"

namespace kivo {

class Light;
class RenderSettings;
struct RenderStats;

// The sky behind everything drawn: a gradient from the bottom colour through
// the horizon to the top, with a glow around the sun.
class SkyPass {
  public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    // A GL 3.3 core context must be current.
    bool Init(std::string* error);
    // Fills the pixels the depth buffer left empty.
    void Draw(const RenderSettings& settings, const Light* light, const FrameView& frame,
              RenderStats& stats) const;

  private:
    bool created_ = false;
    GLuint program_ = 0;
    GLuint emptyVao_ = 0;
};

}  // namespace kivo
