#pragma once

#include <memory>
#include <string>

#include "platform/desktop/DevOverlay.h"
#include "platform/desktop/Window.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"

namespace kivo {

class Engine;

// The desktop front end of an engine: its window, renderer and developer
// overlay, and the frame loop that drives the engine with measured time.
class Desktop {
  public:
    explicit Desktop(Engine& engine);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Opens the window and builds the renderer, with the interface drawn over
    // the scene and the window's events going to the input; the input's
    // screen takes the window's size. On failure *error says why (no display,
    // no GL 3.3).
    bool Open(const WindowOptions& options, std::string* error);

    // Runs frames until the window is closed or quit is asked for.
    void Run();
    // Draws the current scene into the window (the frame loop's render step).
    void RenderWindow();

    // Runs `frames` frames of 1/60 s and renders the last one offscreen at
    // width x height (the input's screen takes that size first), saving it
    // as a PNG.
    bool RenderFramesToPng(int frames, int width, int height, const std::string& path,
                           std::string* error);

    Window& window() { return window_; }
    // Valid once Open succeeded.
    Renderer& renderer() { return *renderer_; }
    DevOverlay& overlay() { return overlay_; }

  private:
    Engine& engine_;
    Window window_;
    std::unique_ptr<Renderer> renderer_;
    DevOverlay overlay_;
    // Multisampled offscreen picture for the window (hardware GPUs only).
    std::unique_ptr<RenderTarget> target_;
    int samples_ = 1;
    bool overlayReady_ = false;
    double frameSeconds_ = 0;
    bool firstFrameShown_ = false;
};

}  // namespace kivo
