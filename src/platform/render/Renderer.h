#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderStats.h"

namespace kivo {

class Camera;
class Light;
class Scene;

// Draws a scene through its main camera with OpenGL 3.3 core or OpenGL ES 3.0
// (the same shaders and calls; see gl::ShaderHeader): the sun's soft
// shadows, lit meshes, the sky gradient and fog, particles, debug lines and
// name tags, then the interface pass.
class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the shaders and buffers; a GL 3.3 core or ES 3.0 context must be current.
    bool Init(std::string* error);

    // One frame into `framebuffer` (0: the window) of width x height pixels.
    void Render(Scene& scene, int width, int height, unsigned framebuffer = 0);

    // Draws `scene` through `camera`, lit by the scene's first enabled light,
    // into an offscreen width x height picture on an empty background: no
    // sky, debug lines, name tags or interface. `rgba` gets its pixels (rows
    // top first, straight alpha, 0 where nothing was drawn). The camera need
    // not belong to the running scene. On failure *error says why.
    bool RenderSceneToPixels(Scene& scene, Camera& camera, int width, int height,
                             std::vector<uint8_t>& rgba, std::string* error = nullptr);

    // Draws the interface over the 3D picture. Runs with depth test and face
    // culling off, alpha blending on and the frame's framebuffer and viewport bound.
    std::function<void(Scene&, int width, int height)> onUiPass;

    // Waits until the GPU has finished the frames drawn so far.
    void Finish();

    const RenderStats& stats() const;
    // The GL renderer's own name ("llvmpipe (LLVM 15.0.6, 256 bits)").
    std::string deviceName() const;
    // The API and version it draws with ("OpenGL 4.5", "OpenGL ES 3.2").
    std::string apiName() const;
    // Whether the GL runs on the CPU (Mesa llvmpipe, softpipe), where
    // multisampling costs about three times the frame.
    bool softwareDevice() const;

  private:
    // The 3D part of a frame; `background` adds the sky, lines and name tags.
    void DrawScene(Scene& scene, Camera* camera, Light* light, int width, int height,
                   unsigned framebuffer, bool background);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kivo
