#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/render/FrameView.h"

namespace kivo {

class Camera;
class GpuMeshCache;
class Light;
struct RenderStats;

// The sun's shadow map: the depth of the shadow casters as the sun sees them,
// over a sphere around the part of the view that gets shadows.
class ShadowPass {
  public:
    static constexpr int kMapSize = 2048;

    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // A GL 3.3 core context must be current.
    bool Init(std::string* error);

    // The sun's view for the camera: frame.lightViewProj and frame.shadowTexelWorld.
    static void Setup(const Camera& cam, const Light& light, float aspect, FrameView& frame);
    void Draw(const std::vector<DrawItem>& casters, const GpuMeshCache& meshes,
              const FrameView& frame, RenderStats& stats) const;

    // The depth texture, compared in hardware.
    GLuint map() const { return map_; }

  private:
    bool created_ = false;
    GLuint program_ = 0;
    GLint model_ = -1, lightViewProj_ = -1;
    GLuint fbo_ = 0, map_ = 0;
};

}  // namespace kivo
