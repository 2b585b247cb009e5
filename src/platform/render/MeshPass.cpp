/*
 * Shades lists of mesh items with one GL program. Init builds it and looks up the uniform
 * locations; Begin then sets what is the same for the whole frame, such as camera, light, ambient
 * colours and fog; Draw sets the values of each item and issues its call. Uniforms stay with the
 * program, so one Begin can serve several Draws, such as an opaque list followed by a blended one.
 */
#include "platform/render/MeshPass.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include "platform/render/GlProgram.h"
#include "platform/render/GpuMeshCache.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShadowPass.h"

namespace kivo {

namespace {

Vector3 Linear(const Color& c) {
    // A power of 2.2 approximates the sRGB curve, since light must be added and scaled in linear
    // space: 0.5 becomes about 0.22. Alpha is left out.
    return glm::pow(Vector3(c.r, c.g, c.b), Vector3(2.2f));
}

}  // namespace

void MeshPass::Uniforms::Fetch(GLuint p) {
    // A name the linked program does not use gives -1, and GL silently ignores values set there.
    auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
    model = at("uModel");
    normalMatrix = at("uNormalMatrix");
    viewProj = at("uViewProj");
    lightViewProj = at("uLightViewProj");
    heightRange = at("uHeightRange");
    normalOffset = at("uNormalOffset");
    color = at("uColor");
    emission = at("uEmission");
    params = at("uParams");
    receiveShadows = at("uReceiveShadows");
    toLight = at("uToLight");
    lightColor = at("uLightColor");
    shadowStrength = at("uShadowStrength");
    shadowFade = at("uShadowFade");
    shadowDistance = at("uShadowDistance");
    shadowMap = at("uShadowMap");
    shadowTexel = at("uShadowTexel");
    ambientSky = at("uAmbientSky");
    ambientEquator = at("uAmbientEquator");
    ambientGround = at("uAmbientGround");
    rimColor = at("uRimColor");
    cameraPosition = at("uCameraPosition");
    fogColor = at("uFogColor");
    fog = at("uFog");
    surface = at("uSurface");
    time = at("uTime");
}

MeshPass::~MeshPass() {
    if (created_) {
        glDeleteProgram(program_);
    }
}

bool MeshPass::Init(std::string* error) {
    created_ = true;
    program_ = gl::BuildProgram("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error);
    if (!program_) {
        return false;
    }
    u_.Fetch(program_);
    return true;
}

void MeshPass::Begin(const FrameView& frame, const Light* light, const RenderSettings& settings,
                     GLuint shadowMap) const {
    glUseProgram(program_);
    const Uniforms& u = u_;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(frame.viewProj));
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(frame.lightViewProj));
    glUniform1f(u.normalOffset, frame.shadowTexelWorld * 1.5f);
    // Without a light the colour below is black, so the direction only has to be a valid unit
    // vector.
    const Vector3 toLight = light ? -glm::normalize(light->direction()) : Vector3(0, 1, 0);
    glUniform3fv(u.toLight, 1, glm::value_ptr(toLight));
    const Vector3 lightColor = light ? Linear(light->color) * light->intensity : Vector3(0);
    glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
    // shadowsOn may be set only when there is a light, because the pointer is read here without a
    // check.
    glUniform1f(u.shadowStrength, frame.shadowsOn ? light->shadowStrength : 0.0f);
    if (frame.shadowsOn) {
        glUniform1f(u.shadowDistance, light->shadowDistance);
        // The reciprocal of a fifth of the shadow distance: 70 gives 1/14, about 0.071. The floor
        // avoids a division by zero.
        glUniform1f(u.shadowFade, 1.0f / std::max(light->shadowDistance * 0.2f, 1e-3f));
    }
    // Unit 0 matches the texture unit made active below.
    glUniform1i(u.shadowMap, 0);
    glUniform2f(u.shadowTexel, 1.0f / ShadowPass::kMapSize, 1.0f / ShadowPass::kMapSize);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    const float amb = settings.ambientIntensity;
    glUniform3fv(u.ambientSky, 1, glm::value_ptr(Linear(settings.ambientSky) * amb));
    glUniform3fv(u.ambientEquator, 1, glm::value_ptr(Linear(settings.ambientEquator) * amb));
    glUniform3fv(u.ambientGround, 1, glm::value_ptr(Linear(settings.ambientGround) * amb));
    glUniform3fv(u.rimColor, 1, glm::value_ptr(Linear(settings.rimColor)));
    glUniform3fv(u.cameraPosition, 1, glm::value_ptr(frame.cameraPosition));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(Linear(settings.fogColor)));
    // The floor keeps the reciprocal finite when fogStart and fogEnd are equal or swapped.
    const float fogRange = std::max(settings.fogEnd - settings.fogStart, 1e-3f);
    glUniform3f(u.fog, settings.fogStart, 1.0f / fogRange, settings.fog ? 1.0f : 0.0f);
    glUniform1f(u.time, frame.time);
}

void MeshPass::Use() const {
    glUseProgram(program_);
}

void MeshPass::Draw(const std::vector<DrawItem>& items, bool blend, const GpuMeshCache& meshes,
                    RenderStats& stats) const {
    if (items.empty()) {
        return;
    }
    glUseProgram(program_);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended items leave the depth buffer alone, so they cannot hide one another; how they
        // overlap then depends on the order of the list.
        glDepthMask(GL_FALSE);
    }
    const Mesh* bound = nullptr;
    GLenum frontFace = GL_CW;
    glFrontFace(frontFace);
    for (const DrawItem& item : items) {
        const GpuMesh& g = meshes.at(*item.mesh);
        // Neighbouring items with the same mesh skip this block, so a list grouped by mesh needs
        // fewer changes of state.
        if (item.mesh != bound) {
            glBindVertexArray(g.vao);
            bound = item.mesh;
            const Bounds& b = item.mesh->bounds;
            const float h = b.size().y;
            // A mesh from y -0.5 to 1.5 sends (-0.5, 0.5), enough to turn a height into 0 to 1. A
            // flat mesh sends 0 instead of dividing by zero.
            glUniform2f(u_.heightRange, b.min().y, h > 1e-5f ? 1.0f / h : 0.0f);
        }
        const glm::mat3 linear(item.model);
        // The view mirrors the picture, so front faces wind clockwise on
        // screen; a mirroring model matrix mirrors them back.
        const GLenum front = glm::determinant(linear) < 0 ? GL_CCW : GL_CW;
        if (front != frontFace) {
            glFrontFace(front);
            frontFace = front;
        }
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(u_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        const Material& m = *item.material;
        const Vector3 color = Linear(m.color);
        const Vector3 emission = Linear(m.emission);
        glUniform4f(u_.color, color.r, color.g, color.b, m.color.a);
        glUniform3fv(u_.emission, 1, glm::value_ptr(emission));
        glUniform4f(u_.params, m.rim, m.gloss, m.gradient, m.unlit ? 1.0f : 0.0f);
        glUniform1f(u_.receiveShadows, item.receiveShadows ? 1.0f : 0.0f);
        glUniform1f(u_.surface, static_cast<float>(m.surface));
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.count / 3;
    }
    // Put back because this state outlives the call: a mirrored last item would leave GL_CCW set,
    // and with depth writes off even glClear would not touch the depth buffer.
    glFrontFace(GL_CW);
    if (blend) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

}  // namespace kivo
