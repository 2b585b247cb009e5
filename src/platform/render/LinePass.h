#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "platform/render/FrameView.h"
#include "platform/render/GlBuffer.h"

namespace kivo {

struct RenderStats;

// The debug lines of the frame (Debug::DrawLine), blended over the picture.
class LinePass {
  public:
    LinePass() = default;
    ~LinePass();
    LinePass(const LinePass&) = delete;
    LinePass& operator=(const LinePass&) = delete;

    // A GL 3.3 core context must be current.
    bool Init(std::string* error);
    void Draw(const FrameView& frame, RenderStats& stats);

  private:
    struct Vertex {
        Vector3 position;
        Vector4 color;
    };

    bool created_ = false;
    GLuint program_ = 0;
    gl::DynamicBuffer buffer_;
    std::vector<Vertex> vertices_;
};

}  // namespace kivo
