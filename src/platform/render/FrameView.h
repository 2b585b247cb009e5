#pragma once

#include "platform/base/Math.h"
#include "platform/physics/Bounds.h"

namespace kivo {

class Mesh;
struct Material;

// Where one frame is seen from, shared by the renderer's passes.
struct FrameView {
    Matrix4 view{1}, proj{1}, viewProj{1};
    Vector3 cameraPosition{0}, cameraForward{0, 0, 1};
    // The sun's shadow map: its view-projection and the world size of one texel.
    Matrix4 lightViewProj{1};
    float shadowTexelWorld = 0;
    bool shadowsOn = false;
    // The light's direction times its shadow reach.
    Vector3 shadowSweep{0};
    // Renderers marked hideNearCamera closer than this are left out.
    float hideNearDistance = 0;
    float time = 0;  // seconds of game time, for moving surfaces
};

// A mesh to draw this frame (a mesh renderer's or one of a MeshParts' parts).
struct DrawItem {
    const Material* material;
    bool receiveShadows;
    const Mesh* mesh;
    Matrix4 model;
    Bounds bounds;
    float depth;  // along the camera's forward, for sorting blended meshes
};

}  // namespace kivo
