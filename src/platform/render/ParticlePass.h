#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/render/FrameView.h"
#include "platform/render/GlBuffer.h"
#include "platform/ui/Color.h"

namespace kivo {

class Camera;
class Scene;
struct RenderStats;

// The particles of the scene's particle systems as camera-facing sprites,
// blended far to near over the meshes.
class ParticlePass {
  public:
    ParticlePass() = default;
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    // A GL 3.3 core context must be current.
    bool Init(std::string* error);
    void Draw(Scene& scene, const Camera& cam, const FrameView& frame, RenderStats& stats);

  private:
    struct Sprite {
        Vector3 position;
        float size, rotation, depth;
        Color color;
    };
    struct Vertex {
        Vector3 center;
        Vector2 corner;
        Vector2 sizeRotation;
        Vector4 color;
    };

    bool created_ = false;
    GLuint program_ = 0;
    gl::DynamicBuffer buffer_;
    std::vector<Sprite> sprites_;
    std::vector<Vertex> vertices_;
};

}  // namespace kivo
