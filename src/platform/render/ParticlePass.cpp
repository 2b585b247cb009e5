/*
 * Draws the particles of a scene as blended sprites in a single draw call. Draw gathers the
 * visible ones in sprites_, sorts them, expands each into two triangles in vertices_ and uploads
 * those through buffer_. Init must have succeeded first, since it builds the program and the
 * vertex layout. The two vectors are members so that their memory is reused from frame to frame.
 */
#include "platform/render/ParticlePass.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include "platform/object/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderStats.h"

namespace kivo {

namespace {

Vector4 Rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

}  // namespace

ParticlePass::~ParticlePass() {
    if (!created_) {
        return;
    }
    glDeleteProgram(program_);
    buffer_.Destroy();
}

bool ParticlePass::Init(std::string* error) {
    // Set before anything can fail, so the destructor also cleans up after a failed build;
    // glDeleteProgram ignores a program of 0.
    created_ = true;
    program_ =
        gl::BuildProgram("particle", shaders::kParticleVertex, shaders::kParticleFragment, error);
    if (!program_) {
        return false;
    }
    buffer_.Create();
    // The vertex array records each attribute with the buffer bound at that moment, so both binds
    // must come before the attributes.
    glBindVertexArray(buffer_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_.vbo);
    gl::Attribute(0, 3, sizeof(Vertex), offsetof(Vertex, center));
    gl::Attribute(1, 2, sizeof(Vertex), offsetof(Vertex, corner));
    gl::Attribute(2, 2, sizeof(Vertex), offsetof(Vertex, sizeRotation));
    gl::Attribute(3, 4, sizeof(Vertex), offsetof(Vertex, color));
    glBindVertexArray(0);
    return true;
}

void ParticlePass::Draw(Scene& scene, const Camera& cam, const FrameView& frame,
                        RenderStats& stats) {
    std::vector<Sprite>& sprites = sprites_;
    sprites.clear();
    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled()) {
            continue;
        }
        for (const Particle& p : ps->particles()) {
            Sprite s;
            s.position = ps->WorldPosition(p);
            // Depth is measured along the view direction, not as straight distance, so it can be
            // compared with the near plane.
            s.depth = glm::dot(s.position - frame.cameraPosition, frame.cameraForward);
            if (s.depth < cam.nearClipPlane) {
                continue;
            }
            s.size = ps->CurrentSize(p);
            s.rotation = p.rotation * math::kDeg2Rad;
            s.color = ps->CurrentColor(p);
            if (s.color.a > 0.003f && s.size > 0) {
                sprites.push_back(s);
            }
        }
    }
    stats.particles = static_cast<int>(sprites.size());
    if (sprites.empty()) {
        return;
    }
    // Blending depends on order: a near sprite has to be mixed over those behind it.
    std::sort(sprites.begin(), sprites.end(),
              [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
    vertices_.clear();
    static constexpr Vector2 kCorners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Sprite& s : sprites) {
        for (const Vector2& c : kCorners) {
            vertices_.push_back({s.position, c, {s.size, s.rotation}, Rgba(s.color)});
        }
    }
    buffer_.Upload(vertices_);
    glUseProgram(program_);
    const Transform& t = cam.transform();
    glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(frame.viewProj));
    glUniform3fv(glGetUniformLocation(program_, "uCameraRight"), 1, glm::value_ptr(t.right()));
    glUniform3fv(glGetUniformLocation(program_, "uCameraUp"), 1, glm::value_ptr(t.up()));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Sprites write no depth, so that their transparent parts do not hide what is drawn later.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    ++stats.drawCalls;
    // Put back for later drawing; with the depth mask left off, glClear would not clear the depth
    // buffer either.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

}  // namespace kivo
