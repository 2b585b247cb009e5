/*
 * Paints the background with a single triangle that has no vertex buffer. Init comes before Draw,
 * and Draw comes after the scene's geometry, whose depth values keep the sky out of covered
 * pixels. Draw then sets depth writes, the GL_LESS test and face culling for later passes.
 */
#include "platform/render/SkyPass.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/GlProgram.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderStats.h"

namespace kivo {

namespace {

Vector3 Srgb(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

SkyPass::~SkyPass() {
    if (!created_) {
        return;
    }
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &emptyVao_);
}

bool SkyPass::Init(std::string* error) {
    created_ = true;
    program_ = gl::BuildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
    if (!program_) {
        return false;
    }
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

void SkyPass::Draw(const RenderSettings& s, const Light* light, const FrameView& frame,
                   RenderStats& stats) const {
    glUseProgram(program_);
    // A name the program lacks gives location -1, which the glUniform calls ignore.
    auto at = [this](const char* n) { return glGetUniformLocation(program_, n); };
    const Matrix4 inv = glm::inverse(frame.viewProj);
    glUniformMatrix4fv(at("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(at("uCameraPosition"), 1, glm::value_ptr(frame.cameraPosition));
    glUniform3fv(at("uTop"), 1, glm::value_ptr(Srgb(s.skyTop)));
    glUniform3fv(at("uHorizon"), 1, glm::value_ptr(Srgb(s.skyHorizon)));
    glUniform3fv(at("uBottom"), 1, glm::value_ptr(Srgb(s.skyBottom)));
    // Without a light the vector points straight up and the sun colour is black, so the uniforms
    // still hold usable values.
    const Vector3 toLight = light ? -glm::normalize(light->direction()) : Vector3(0, 1, 0);
    glUniform3fv(at("uToLight"), 1, glm::value_ptr(toLight));
    const Vector3 sun = light ? Srgb(light->color) * light->intensity : Vector3(0);
    glUniform3fv(at("uSunColor"), 1, glm::value_ptr(sun));
    glUniform1f(at("uSunGlow"), s.sunGlow);
    // GL_LESS would reject fragments at exactly the cleared depth.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // A core profile context refuses to draw without a bound vertex array, even an empty one.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    // The mask also governs glClear, so leaving it off would stop later depth clears.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

}  // namespace kivo
