#pragma once

namespace kivo {

// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int shadowCasters = 0;
    int particles = 0;
    int nameTags = 0;
    int debugLines = 0;
};

}  // namespace kivo
