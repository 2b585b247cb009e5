/*
 * Renders the depth of shadow casters, seen along the light's direction, into a square depth
 * texture. Init creates the program, texture and framebuffer and has to succeed before Draw. For a
 * frame, Setup fits an orthographic light view around the shadowed part of the camera's view and
 * stores it in the FrameView; Draw reads the matrix from there, so Setup comes first. Setup makes
 * no GL calls, while Draw leaves its framebuffer, viewport and disabled face culling in place for
 * whatever renders next.
 */
#include "platform/render/ShadowPass.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMeshCache.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderStats.h"

namespace kivo {

// An object that was not initialised makes no GL calls here, so it can go without a context. After
// a failed Init some ids are still 0, which the delete calls ignore.
ShadowPass::~ShadowPass() {
    if (!created_) {
        return;
    }
    glDeleteProgram(program_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteTextures(1, &map_);
}

// `error` must point to a string, because the framebuffer check writes through it.
bool ShadowPass::Init(std::string* error) {
    created_ = true;
    program_ = gl::BuildProgram("shadow", shaders::kDepthVertex, shaders::kDepthFragment, error);
    if (!program_) {
        return false;
    }
    model_ = glGetUniformLocation(program_, "uModel");
    lightViewProj_ = glGetUniformLocation(program_, "uLightViewProj");

    // Depth compared in hardware, bilinear between the four nearest texels
    // (ES 3.0 filters depth textures only with the comparison on, and takes
    // 24-bit depth only as unsigned ints).
    glGenTextures(1, &map_);
    glBindTexture(GL_TEXTURE_2D, map_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kMapSize, kMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1 where the reference depth is at most the stored one, that is, where no
    // caster lies nearer to the light.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map_, 0);
    // No colour: glDrawBuffers, which ES has too (glDrawBuffer it has not).
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        *error = "shadow framebuffer incomplete";
        return false;
    }
    return true;
}

void ShadowPass::Setup(const Camera& cam, const Light& light, float aspect, FrameView& frame) {
    // A sphere around the part of the view that gets shadows keeps the map's
    // size steady as the camera turns; snapping to whole texels keeps the
    // shadow edges from crawling as it moves.
    const float nearD = cam.nearClipPlane;
    // Ending the slice at the shadow distance keeps a remote far plane from spreading the texels
    // thin: far 1000 with distance 60 covers only 60.
    const float farD = std::min(cam.farClipPlane, light.shadowDistance);
    // Half the view's height per unit of depth. A 90 degree field of view gives t = 1, so at d =
    // 10 with aspect 2 the corners lie 10 up or down and 20 sideways.
    const float t = std::tan(cam.fieldOfView * math::kDeg2Rad * 0.5f);
    const Transform& ct = cam.transform();
    Vector3 corners[8];
    int k = 0;
    for (float d : {nearD, farD}) {
        for (float sx : {-1.0f, 1.0f}) {
            for (float sy : {-1.0f, 1.0f}) {
                corners[k++] = ct.position() + ct.forward() * d +
                               ct.right() * (sx * t * aspect * d) + ct.up() * (sy * t * d);
            }
        }
    }
    Vector3 center{0};
    for (const Vector3& c : corners) {
        center += c / 8.0f;
    }
    float radius = 0;
    for (const Vector3& c : corners) {
        radius = std::max(radius, glm::length(c - center));
    }
    // Rounding up to quarter units hides float noise in the corners, which would otherwise change
    // the texel size from frame to frame: 10.1 becomes 10.25.
    radius = std::ceil(radius * 4.0f) / 4.0f;
    const Vector3 dir = glm::normalize(light.direction());
    // lookAt needs an up vector that is not parallel to the view, so a nearly vertical light takes
    // Z instead of Y.
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const float backoff = radius + 80.0f;  // casters up to this far towards the sun
    const Matrix4 lightView = glm::lookAt(center - dir * backoff, center, up);
    // With radius 10 the eye stands 90 from the centre and the far plane is at 100, so the sphere
    // fills depths 80 to 100 and the space before it is left for casters.
    Matrix4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.1f, backoff + radius);
    // The world origin serves as a fixed reference for snapping. Clip space is 2 units wide over
    // 2048 texels, so multiplying by 1024 gives texels: an origin at 300.3 rounds to 300, and the
    // shift of -0.3 texels goes back to clip units as -0.3 / 1024.
    Vector4 origin = lightProj * lightView * Vector4(0, 0, 0, 1);
    origin *= static_cast<float>(kMapSize) * 0.5f;
    const Vector2 snapped = glm::round(Vector2(origin));
    const Vector2 shift = (snapped - Vector2(origin)) * (2.0f / static_cast<float>(kMapSize));
    // Column 3 holds the translation, and w stays 1 in an orthographic projection, so this moves
    // all points by the same amount.
    lightProj[3][0] += shift.x;
    lightProj[3][1] += shift.y;
    frame.lightViewProj = lightProj * lightView;
    frame.shadowTexelWorld = 2 * radius / static_cast<float>(kMapSize);
}

void ShadowPass::Draw(const std::vector<DrawItem>& casters, const GpuMeshCache& meshes,
                      const FrameView& frame, RenderStats& stats) const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kMapSize, kMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // Drawing both sides lets open or one-sided meshes cast a shadow whichever way they face.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that lit surfaces
    // don't shadow themselves in stripes.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(program_);
    glUniformMatrix4fv(lightViewProj_, 1, GL_FALSE, glm::value_ptr(frame.lightViewProj));
    const Mesh* bound = nullptr;
    for (const DrawItem& item : casters) {
        const GpuMesh& g = meshes.at(*item.mesh);
        // Neighbouring casters with the same mesh share one bind; the order of the list affects
        // only the number of binds.
        if (item.mesh != bound) {
            glBindVertexArray(g.vao);
            bound = item.mesh;
        }
        glUniformMatrix4fv(model_, 1, GL_FALSE, glm::value_ptr(item.model));
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.shadowCasters = static_cast<int>(casters.size());
}

}  // namespace kivo
