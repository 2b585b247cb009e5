#pragma once

#include <memory>
#include <string>

namespace kivo {

// An offscreen picture of a fixed size: multisampled colour and depth to draw
// into, resolved into plain colour for reading back. Needs a current GL context.
class RenderTarget {
  public:
    RenderTarget();
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool Create(int width, int height, int samples, std::string* error);
    int width() const;
    int height() const;
    // The framebuffer to draw into.
    unsigned framebuffer() const;
    // Resolves the samples and binds the resolved picture for reading.
    void BindForReading();
    // Resolves the samples into `framebuffer` (0: the window) of the same size.
    void BlitTo(unsigned framebuffer);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kivo
