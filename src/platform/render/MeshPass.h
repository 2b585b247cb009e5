#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/render/FrameView.h"

namespace kivo {

class GpuMeshCache;
class Light;
class RenderSettings;
struct RenderStats;

// Lit meshes: the sun with its soft shadows, the sky-to-ground ambient, rim
// light and fog, each mesh in its material's colour.
class MeshPass {
  public:
    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // A GL 3.3 core context must be current.
    bool Init(std::string* error);

    // Binds the program and sets what is the same for every mesh of the frame.
    void Begin(const FrameView& frame, const Light* light, const RenderSettings& settings,
               GLuint shadowMap) const;
    // Binds the program again (after another pass).
    void Use() const;
    // Opaque items as they are; blended ones over what is drawn, without writing depth.
    void Draw(const std::vector<DrawItem>& items, bool blend, const GpuMeshCache& meshes,
              RenderStats& stats) const;

  private:
    struct Uniforms {
        GLint model, normalMatrix, viewProj, lightViewProj, heightRange, normalOffset;
        GLint color, emission, params, receiveShadows;
        GLint toLight, lightColor, shadowStrength, shadowFade, shadowDistance, shadowMap,
            shadowTexel;
        GLint ambientSky, ambientEquator, ambientGround, rimColor, cameraPosition, fogColor, fog,
            surface, time;

        void Fetch(GLuint p);
    };

    bool created_ = false;
    GLuint program_ = 0;
    Uniforms u_{};
};

}  // namespace kivo
