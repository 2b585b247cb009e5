#include "platform/render/Renderer.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/base/Log.h"
#include "platform/object/Scene.h"
#include "platform/physics/DebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NameTag.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderShaders.h"
#include "platform/time/Time.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiPainter.h"

namespace kivo {

namespace {

constexpr int kShadowMapSize = 2048;

Vector3 Linear(const Color& c) {
    return glm::pow(Vector3(c.r, c.g, c.b), Vector3(2.2f));
}
Vector3 Srgb(const Color& c) {
    return {c.r, c.g, c.b};
}
Vector4 Rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// The six planes of a view-projection's frustum, normals pointing inwards.
struct Frustum {
    std::array<Vector4, 6> planes;

    explicit Frustum(const Matrix4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    }
    bool Visible(const Bounds& b) const {
        const Vector3 c = b.center;
        const Vector3 e = b.extents;
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            if (glm::dot(n, c) + glm::dot(glm::abs(n), e) + p.w < 0) {
                return false;
            }
        }
        return true;
    }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    std::weak_ptr<const Mesh> source;
};

struct DrawItem {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    Matrix4 model;
    Bounds bounds;
    float depth;  // along the camera's forward, for sorting blended meshes
};

struct MeshUniforms {
    GLint model, normalMatrix, viewProj, lightViewProj, heightRange, normalOffset;
    GLint color, emission, params, receiveShadows;
    GLint toLight, lightColor, shadowStrength, shadowFade, shadowDistance, shadowMap, shadowTexel;
    GLint ambientSky, ambientEquator, ambientGround, rimColor, cameraPosition, fogColor, fog;

    void Fetch(GLuint p) {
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
    }
};

struct ParticleVertex {
    Vector3 center;
    Vector2 corner;
    Vector2 sizeRotation;
    Vector4 color;
};

struct LineVertex {
    Vector3 position;
    Vector4 color;
};

// A vertex array with one growing buffer of interleaved vertices.
struct DynamicBuffer {
    GLuint vao = 0, vbo = 0;
    size_t capacity = 0;

    template <typename V>
    void Upload(const std::vector<V>& data) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const size_t bytes = data.size() * sizeof(V);
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
    }
};

void Attribute(GLuint index, int components, size_t stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

}  // namespace

// ---------------------------------------------------------------------------

struct RenderTarget::Impl {
    int width = 0, height = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint fbo = 0, color = 0;
    bool multisampled = false;

    ~Impl() {
        glDeleteFramebuffers(1, &msFbo);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &msColor);
        glDeleteRenderbuffers(1, &msDepth);
        glDeleteRenderbuffers(1, &color);
    }
};

RenderTarget::RenderTarget() = default;
RenderTarget::~RenderTarget() = default;

bool RenderTarget::Create(int width, int height, int samples, std::string* error) {
    impl_ = std::make_unique<Impl>();
    Impl& t = *impl_;
    t.width = width;
    t.height = height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    t.multisampled = samples > 1;

    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);

    glGenRenderbuffers(1, &t.msDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.msDepth);
    if (t.multisampled) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                         height);
        glGenRenderbuffers(1, &t.msColor);
        glBindRenderbuffer(GL_RENDERBUFFER, t.msColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenFramebuffers(1, &t.msFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.msFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.msColor);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.msDepth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        *error = "offscreen framebuffer incomplete (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

int RenderTarget::width() const {
    return impl_ ? impl_->width : 0;
}
int RenderTarget::height() const {
    return impl_ ? impl_->height : 0;
}
unsigned RenderTarget::framebuffer() const {
    return impl_ ? (impl_->multisampled ? impl_->msFbo : impl_->fbo) : 0;
}

void RenderTarget::BindForReading() {
    Impl& t = *impl_;
    if (t.multisampled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fbo);
        glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
}

void RenderTarget::BlitTo(unsigned framebuffer) {
    Impl& t = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.multisampled ? t.msFbo : t.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// ---------------------------------------------------------------------------

struct Renderer::Impl {
    GLuint meshProgram = 0, depthProgram = 0, skyProgram = 0, particleProgram = 0, lineProgram = 0;
    MeshUniforms mesh{};
    GLint depthModel = -1, depthLightViewProj = -1;
    GLuint emptyVao = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    DynamicBuffer particles, lines;
    // Name tags are drawn by the interface painter: text in the interface's
    // font on a pill made of a disc texture's halves and middle.
    std::shared_ptr<const ui::Font> tagFont;
    bool tagFontMissing = false;
    ui::TextureHandle pill;
    std::unordered_map<uint64_t, GpuMesh> gpuMeshes;
    long long frames = 0;
    RenderStats stats;

    // Per frame.
    std::vector<DrawItem> opaque, blended, casters;
    std::vector<ParticleVertex> particleVertices;
    std::vector<LineVertex> lineVertices;
    Matrix4 view{1}, proj{1}, viewProj{1}, lightViewProj{1};
    Vector3 cameraPosition{0}, cameraForward{0, 0, 1};
    float shadowTexelWorld = 0;
    bool shadowsOn = false;

    // The picture RenderSceneToPixels draws into, kept for its size.
    std::unique_ptr<RenderTarget> pixelTarget;

    bool initialised = false;

    ~Impl() {
        // GL objects exist only after Init, with the context still current.
        if (!initialised) {
            return;
        }
        for (auto& [id, g] : gpuMeshes) {
            Free(g);
        }
        for (GLuint p : {meshProgram, depthProgram, skyProgram, particleProgram, lineProgram}) {
            glDeleteProgram(p);
        }
        for (DynamicBuffer* b : {&particles, &lines}) {
            glDeleteVertexArrays(1, &b->vao);
            glDeleteBuffers(1, &b->vbo);
        }
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowMap);
        ui::TextureStore::Release(pill);
    }

    static void Free(GpuMesh& g) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }

    bool Init(std::string* error);
    const GpuMesh& Upload(const std::shared_ptr<const Mesh>& m);
    void Collect(Scene& scene, const Frustum& view);
    void SetupShadows(const Camera& cam, const Light& light, float aspect);
    void DrawShadows();
    void DrawMeshes(std::vector<DrawItem>& items, bool blended);
    void DrawSky(const RenderSettings& settings, const Light* light);
    void DrawParticles(Scene& scene, const Camera& cam);
    void DrawLines();
    void DrawNameTags(Scene& scene, const Camera& cam, int width, int height);
    void PurgeMeshes();
};

bool Renderer::Impl::Init(std::string* error) {
    initialised = true;
    meshProgram = gl::BuildProgram("mesh", shaders::kMeshVertex, shaders::kMeshFragment, error);
    depthProgram =
        gl::BuildProgram("shadow", shaders::kDepthVertex, shaders::kDepthFragment, error);
    skyProgram = gl::BuildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment, error);
    particleProgram =
        gl::BuildProgram("particle", shaders::kParticleVertex, shaders::kParticleFragment, error);
    lineProgram = gl::BuildProgram("line", shaders::kLineVertex, shaders::kLineFragment, error);
    if (!meshProgram || !depthProgram || !skyProgram || !particleProgram || !lineProgram) {
        return false;
    }
    mesh.Fetch(meshProgram);
    depthModel = glGetUniformLocation(depthProgram, "uModel");
    depthLightViewProj = glGetUniformLocation(depthProgram, "uLightViewProj");

    glGenVertexArrays(1, &emptyVao);

    // Shadow map: depth compared in hardware, bilinear between the four nearest texels.
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        *error = "shadow framebuffer incomplete";
        return false;
    }

    for (DynamicBuffer* b : {&particles, &lines}) {
        glGenVertexArrays(1, &b->vao);
        glGenBuffers(1, &b->vbo);
    }
    glBindVertexArray(particles.vao);
    glBindBuffer(GL_ARRAY_BUFFER, particles.vbo);
    Attribute(0, 3, sizeof(ParticleVertex), offsetof(ParticleVertex, center));
    Attribute(1, 2, sizeof(ParticleVertex), offsetof(ParticleVertex, corner));
    Attribute(2, 2, sizeof(ParticleVertex), offsetof(ParticleVertex, sizeRotation));
    Attribute(3, 4, sizeof(ParticleVertex), offsetof(ParticleVertex, color));
    glBindVertexArray(lines.vao);
    glBindBuffer(GL_ARRAY_BUFFER, lines.vbo);
    Attribute(0, 3, sizeof(LineVertex), offsetof(LineVertex, position));
    Attribute(1, 4, sizeof(LineVertex), offsetof(LineVertex, color));
    glBindVertexArray(0);

    return true;
}

const GpuMesh& Renderer::Impl::Upload(const std::shared_ptr<const Mesh>& m) {
    auto it = gpuMeshes.find(m->id());
    if (it != gpuMeshes.end()) {
        return it->second;
    }
    GpuMesh g;
    g.source = m;
    g.count = static_cast<GLsizei>(m->indices.size());
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices.size() * sizeof(Vertex)),
                 m->vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m->indices.size() * sizeof(uint32_t)), m->indices.data(),
                 GL_STATIC_DRAW);
    Attribute(0, 3, sizeof(Vertex), offsetof(Vertex, position));
    Attribute(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
    glBindVertexArray(0);
    return gpuMeshes.emplace(m->id(), g).first->second;
}

void Renderer::Impl::PurgeMeshes() {
    for (auto it = gpuMeshes.begin(); it != gpuMeshes.end();) {
        if (it->second.source.expired()) {
            Free(it->second);
            it = gpuMeshes.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::Impl::Collect(Scene& scene, const Frustum& frustum) {
    opaque.clear();
    blended.clear();
    casters.clear();
    std::optional<Frustum> lightFrustum;
    if (shadowsOn) {
        lightFrustum.emplace(lightViewProj);
    }
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (!r->isActiveAndEnabled() || !r->mesh || r->mesh->indices.empty()) {
            continue;
        }
        Upload(r->mesh);
        DrawItem item{r, r->mesh.get(), r->transform().localToWorldMatrix(), {}, 0};
        item.bounds = TransformBounds(r->mesh->bounds, item.model);
        if (shadowsOn && r->castShadows && r->material.color.a >= 1 && !r->material.unlit &&
            lightFrustum->Visible(item.bounds)) {
            casters.push_back(item);
        }
        if (!frustum.Visible(item.bounds)) {
            continue;
        }
        item.depth = glm::dot(item.bounds.center - cameraPosition, cameraForward);
        (r->material.color.a < 1 ? blended : opaque).push_back(item);
    }
    // Opaque near to far so hidden pixels fail the depth test before shading;
    // shadow casters grouped by mesh; blended ones far to near.
    std::sort(opaque.begin(), opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::sort(casters.begin(), casters.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.mesh->id() < b.mesh->id(); });
    std::sort(blended.begin(), blended.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
}

void Renderer::Impl::SetupShadows(const Camera& cam, const Light& light, float aspect) {
    // A sphere around the part of the view that gets shadows keeps the map's
    // size steady as the camera turns; snapping to whole texels keeps the
    // shadow edges from crawling as it moves.
    const float nearD = cam.nearClipPlane;
    const float farD = std::min(cam.farClipPlane, light.shadowDistance);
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
    radius = std::ceil(radius * 4.0f) / 4.0f;
    const Vector3 dir = glm::normalize(light.direction());
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const float backoff = radius + 80.0f;  // casters up to this far towards the sun
    const Matrix4 lightView = glm::lookAt(center - dir * backoff, center, up);
    Matrix4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.1f, backoff + radius);
    Vector4 origin = lightProj * lightView * Vector4(0, 0, 0, 1);
    origin *= static_cast<float>(kShadowMapSize) * 0.5f;
    const Vector2 snapped = glm::round(Vector2(origin));
    const Vector2 shift = (snapped - Vector2(origin)) * (2.0f / static_cast<float>(kShadowMapSize));
    lightProj[3][0] += shift.x;
    lightProj[3][1] += shift.y;
    lightViewProj = lightProj * lightView;
    shadowTexelWorld = 2 * radius / static_cast<float>(kShadowMapSize);
}

void Renderer::Impl::DrawShadows() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram);
    glUniformMatrix4fv(depthLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const Mesh* bound = nullptr;
    for (const DrawItem& item : casters) {
        const GpuMesh& g = gpuMeshes.at(item.mesh->id());
        if (item.mesh != bound) {
            glBindVertexArray(g.vao);
            bound = item.mesh;
        }
        glUniformMatrix4fv(depthModel, 1, GL_FALSE, glm::value_ptr(item.model));
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats.shadowCasters = static_cast<int>(casters.size());
}

void Renderer::Impl::DrawMeshes(std::vector<DrawItem>& items, bool blend) {
    if (items.empty()) {
        return;
    }
    glUseProgram(meshProgram);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    const Mesh* bound = nullptr;
    GLenum frontFace = GL_CW;
    glFrontFace(frontFace);
    for (const DrawItem& item : items) {
        const GpuMesh& g = gpuMeshes.at(item.mesh->id());
        if (item.mesh != bound) {
            glBindVertexArray(g.vao);
            bound = item.mesh;
            const Bounds& b = item.mesh->bounds;
            const float h = b.size().y;
            glUniform2f(mesh.heightRange, b.min().y, h > 1e-5f ? 1.0f / h : 0.0f);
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
        glUniformMatrix4fv(mesh.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(mesh.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        const Material& m = item.renderer->material;
        glUniform4f(mesh.color, m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(mesh.emission, m.emission.r, m.emission.g, m.emission.b);
        glUniform4f(mesh.params, m.rim, m.gloss, m.gradient, m.unlit ? 1.0f : 0.0f);
        glUniform1f(mesh.receiveShadows, item.renderer->receiveShadows ? 1.0f : 0.0f);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += g.count / 3;
    }
    glFrontFace(GL_CW);
    if (blend) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void Renderer::Impl::DrawSky(const RenderSettings& s, const Light* light) {
    glUseProgram(skyProgram);
    auto at = [this](const char* n) { return glGetUniformLocation(skyProgram, n); };
    const Matrix4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(at("uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(at("uCameraPosition"), 1, glm::value_ptr(cameraPosition));
    glUniform3fv(at("uTop"), 1, glm::value_ptr(Srgb(s.skyTop)));
    glUniform3fv(at("uHorizon"), 1, glm::value_ptr(Srgb(s.skyHorizon)));
    glUniform3fv(at("uBottom"), 1, glm::value_ptr(Srgb(s.skyBottom)));
    const Vector3 toLight = light ? -glm::normalize(light->direction()) : Vector3(0, 1, 0);
    glUniform3fv(at("uToLight"), 1, glm::value_ptr(toLight));
    const Vector3 sun = light ? Srgb(light->color) * light->intensity : Vector3(0);
    glUniform3fv(at("uSunColor"), 1, glm::value_ptr(sun));
    glUniform1f(at("uSunGlow"), s.sunGlow);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

void Renderer::Impl::DrawParticles(Scene& scene, const Camera& cam) {
    struct Sprite {
        Vector3 position;
        float size, rotation, depth;
        Color color;
    };
    static std::vector<Sprite> sprites;
    sprites.clear();
    for (ParticleSystem* ps : scene.FindObjectsOfType<ParticleSystem>()) {
        if (!ps->isActiveAndEnabled()) {
            continue;
        }
        for (const Particle& p : ps->particles()) {
            Sprite s;
            s.position = ps->WorldPosition(p);
            s.depth = glm::dot(s.position - cameraPosition, cameraForward);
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
    std::sort(sprites.begin(), sprites.end(),
              [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
    particleVertices.clear();
    static constexpr Vector2 kCorners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Sprite& s : sprites) {
        for (const Vector2& c : kCorners) {
            particleVertices.push_back({s.position, c, {s.size, s.rotation}, Rgba(s.color)});
        }
    }
    particles.Upload(particleVertices);
    glUseProgram(particleProgram);
    const Transform& t = cam.transform();
    glUniformMatrix4fv(glGetUniformLocation(particleProgram, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glUniform3fv(glGetUniformLocation(particleProgram, "uCameraRight"), 1,
                 glm::value_ptr(t.right()));
    glUniform3fv(glGetUniformLocation(particleProgram, "uCameraUp"), 1, glm::value_ptr(t.up()));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices.size()));
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void Renderer::Impl::DrawLines() {
    const std::vector<DebugLine>& debugLines = Debug::lines();
    stats.debugLines = static_cast<int>(debugLines.size());
    if (debugLines.empty()) {
        return;
    }
    lineVertices.clear();
    for (const DebugLine& l : debugLines) {
        lineVertices.push_back({l.start, l.color});
        lineVertices.push_back({l.end, l.color});
    }
    lines.Upload(lineVertices);
    glUseProgram(lineProgram);
    glUniformMatrix4fv(glGetUniformLocation(lineProgram, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(viewProj));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVertices.size()));
    ++stats.drawCalls;
    glDisable(GL_BLEND);
}

void Renderer::Impl::DrawNameTags(Scene& scene, const Camera& cam, int width, int height) {
    struct Tag {
        const NameTag* tag;
        Vector3 screen;
    };
    std::vector<Tag> tags;
    for (NameTag* tag : scene.FindObjectsOfType<NameTag>()) {
        if (!tag->isActiveAndEnabled() || tag->text.empty()) {
            continue;
        }
        const Vector3 p = cam.WorldToScreenPoint(tag->anchor());
        if (p.z < cam.nearClipPlane || p.z > tag->maxDistance) {
            continue;
        }
        tags.push_back({tag, p});
    }
    stats.nameTags = static_cast<int>(tags.size());
    if (tags.empty()) {
        return;
    }
    if (!tagFont && !tagFontMissing) {
        try {
            tagFont = ui::Font::Default(ui::FontStyle::Bold);
        } catch (const std::exception& e) {
            Log::Warning("Name tags are not drawn: {}", e.what());
            tagFontMissing = true;
        }
    }
    if (!tagFont) {
        return;
    }
    if (!pill) {
        constexpr int kSide = 64;
        std::vector<uint8_t> disc(kSide * kSide * 4, 255);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float d = glm::length(
                    Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) -
                    Vector2(kSide * 0.5f));
                disc[static_cast<size_t>((y * kSide + x) * 4 + 3)] =
                    static_cast<uint8_t>(std::clamp(kSide * 0.5f - d, 0.0f, 1.0f) * 255);
            }
        }
        pill = ui::TextureStore::Register("name tag", kSide, kSide, std::move(disc));
    }
    // Far ones first so near ones cover them.
    std::sort(tags.begin(), tags.end(),
              [](const Tag& a, const Tag& b) { return a.screen.z > b.screen.z; });
    const float sx = static_cast<float>(width) / static_cast<float>(cam.pixelWidth());
    const float sy = static_cast<float>(height) / static_cast<float>(cam.pixelHeight());
    ui::DrawList list;
    auto quad = [&list](ui::TextureHandle texture, Vector2 lo, Vector2 hi, Vector2 uvLo,
                        Vector2 uvHi, const Color& color) {
        ui::DrawQuad q;
        q.texture = texture;
        q.min = lo;
        q.max = hi;
        q.uvMin = uvLo;
        q.uvMax = uvHi;
        q.color = color;
        list.push_back(q);
    };
    for (const Tag& t : tags) {
        // Slightly smaller with distance, never below 60 % of the full size.
        const float scale = std::clamp(14.0f / std::max(t.screen.z, 1.0f), 0.6f, 1.0f);
        const float size = t.tag->height * static_cast<float>(height) * scale;
        const ui::GlyphAtlas* atlas = nullptr;
        const std::vector<ui::GlyphQuad> glyphs = tagFont->LayoutLine(t.tag->text, size, &atlas);
        const float textWidth = tagFont->MeasureWidth(t.tag->text, size);
        // The pill stands on the anchor; pixels count up from the bottom-left.
        const float halfHeight = size * 0.72f;
        const float halfWidth = textWidth * 0.5f + size * 0.5f;
        const Vector2 center{t.screen.x * sx, t.screen.y * sy + halfHeight};
        const float left = center.x - halfWidth, right = center.x + halfWidth;
        const float bottom = center.y - halfHeight, top = center.y + halfHeight;
        const float capEnd = std::min(left + halfHeight, center.x);
        const float capStart = std::max(right - halfHeight, center.x);
        quad(pill, {left, bottom}, {capEnd, top}, {0, 1}, {0.5f, 0}, t.tag->background);
        quad(pill, {capEnd, bottom}, {capStart, top}, {0.5f, 1}, {0.5f, 0}, t.tag->background);
        quad(pill, {capStart, bottom}, {right, top}, {0.5f, 1}, {1, 0}, t.tag->background);
        if (atlas) {
            const Vector2 pen{center.x - textWidth * 0.5f,
                              center.y - (tagFont->Ascent(size) + tagFont->Descent(size)) * 0.5f};
            for (const ui::GlyphQuad& g : glyphs) {
                quad(atlas->texture, pen + g.min, pen + g.max, g.uvMin, g.uvMax, t.tag->color);
            }
        }
    }
    ui::PaintDrawList(list, width, height);
    ++stats.drawCalls;
}

// ---------------------------------------------------------------------------

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) {
    return impl_->Init(error);
}

void Renderer::Finish() {
    glFinish();
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

std::string Renderer::deviceName() const {
    const auto* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

bool Renderer::softwareDevice() const {
    const std::string name = deviceName();
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software"}) {
        if (name.find(cpu) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void Renderer::Render(Scene& scene, int width, int height, unsigned framebuffer) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    Camera* cam = Camera::main();
    if (cam && &cam->scene() != &scene) {
        cam = nullptr;
    }
    Light* light = Light::main();
    if (light && (&light->scene() != &scene || !light->isActiveAndEnabled())) {
        light = nullptr;
    }
    DrawScene(scene, cam, light, width, height, framebuffer, true);

    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (onUiPass) {
        onUiPass(scene, width, height);
    }
    glUseProgram(0);
    // Lines of one frame go now, timed ones when their time is over.
    Debug::ExpireLines(Time::timeAsDouble());
}

bool Renderer::RenderSceneToPixels(Scene& scene, Camera& camera, int width, int height,
                                   std::vector<uint8_t>& rgba, std::string* error) {
    Impl& r = *impl_;
    if (width <= 0 || height <= 0) {
        if (error) {
            *error = "empty picture";
        }
        return false;
    }
    if (!r.pixelTarget || r.pixelTarget->width() != width || r.pixelTarget->height() != height) {
        r.pixelTarget = std::make_unique<RenderTarget>();
        if (!r.pixelTarget->Create(width, height, 4, error)) {
            r.pixelTarget.reset();
            return false;
        }
    }
    Light* light = nullptr;
    for (Light* l : scene.FindObjectsOfType<Light>()) {
        if (l->isActiveAndEnabled()) {
            light = l;
            break;
        }
    }
    DrawScene(scene, &camera, light, width, height, r.pixelTarget->framebuffer(), false);
    glBindVertexArray(0);
    glUseProgram(0);
    r.pixelTarget->BindForReading();
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (error) {
            *error = "glReadPixels error " + std::to_string(e);
        }
        return false;
    }
    // GL rows run bottom-up; resolved edges blend with the empty background,
    // so their colour is scaled by their coverage.
    rgba.resize(pixels.size());
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = &pixels[static_cast<size_t>(height - 1 - y) * row];
        uint8_t* dst = &rgba[static_cast<size_t>(y) * row];
        for (size_t i = 0; i < row; i += 4) {
            const unsigned a = src[i + 3];
            for (size_t c = 0; c < 3; ++c) {
                dst[i + c] =
                    a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, src[i + c] * 255u / a));
            }
            dst[i + 3] = static_cast<uint8_t>(a);
        }
    }
    return true;
}

void Renderer::DrawScene(Scene& scene, Camera* cam, Light* light, int width, int height,
                         unsigned framebuffer, bool background) {
    Impl& r = *impl_;
    r.stats = {};
    if (++r.frames % 300 == 0) {
        r.PurgeMeshes();
    }
    const RenderSettings& settings = RenderSettings::Of(scene);

    if (cam) {
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        r.view = cam->worldToCameraMatrix();
        r.proj = cam->projectionMatrix(aspect);
        r.viewProj = r.proj * r.view;
        r.cameraPosition = cam->transform().position();
        r.cameraForward = cam->transform().forward();
        r.shadowsOn = light && light->shadows && light->shadowStrength > 0;
        if (r.shadowsOn) {
            r.SetupShadows(*cam, *light, aspect);
        }
        r.Collect(scene, Frustum(r.viewProj));
        if (r.shadowsOn) {
            r.DrawShadows();
        }
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (background) {
        glClearColor(settings.skyHorizon.r, settings.skyHorizon.g, settings.skyHorizon.b, 1);
    } else {
        glClearColor(0, 0, 0, 0);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_BLEND);

        glUseProgram(r.meshProgram);
        const MeshUniforms& u = r.mesh;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(r.viewProj));
        glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(r.lightViewProj));
        glUniform1f(u.normalOffset, r.shadowTexelWorld * 1.5f);
        const Vector3 toLight = light ? -glm::normalize(light->direction()) : Vector3(0, 1, 0);
        glUniform3fv(u.toLight, 1, glm::value_ptr(toLight));
        const Vector3 lightColor = light ? Linear(light->color) * light->intensity : Vector3(0);
        glUniform3fv(u.lightColor, 1, glm::value_ptr(lightColor));
        glUniform1f(u.shadowStrength, r.shadowsOn ? light->shadowStrength : 0.0f);
        if (r.shadowsOn) {
            glUniform1f(u.shadowDistance, light->shadowDistance);
            glUniform1f(u.shadowFade, 1.0f / std::max(light->shadowDistance * 0.2f, 1e-3f));
        }
        glUniform1i(u.shadowMap, 0);
        glUniform2f(u.shadowTexel, 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, r.shadowMap);
        const float amb = settings.ambientIntensity;
        glUniform3fv(u.ambientSky, 1, glm::value_ptr(Linear(settings.ambientSky) * amb));
        glUniform3fv(u.ambientEquator, 1, glm::value_ptr(Linear(settings.ambientEquator) * amb));
        glUniform3fv(u.ambientGround, 1, glm::value_ptr(Linear(settings.ambientGround) * amb));
        glUniform3fv(u.rimColor, 1, glm::value_ptr(Linear(settings.rimColor)));
        glUniform3fv(u.cameraPosition, 1, glm::value_ptr(r.cameraPosition));
        glUniform3fv(u.fogColor, 1, glm::value_ptr(Linear(settings.fogColor)));
        const float fogRange = std::max(settings.fogEnd - settings.fogStart, 1e-3f);
        glUniform3f(u.fog, settings.fogStart, 1.0f / fogRange, settings.fog ? 1.0f : 0.0f);

        r.DrawMeshes(r.opaque, false);
        if (background) {
            r.DrawSky(settings, light);
            glUseProgram(r.meshProgram);
        }
        r.DrawMeshes(r.blended, true);
        r.DrawParticles(scene, *cam);
        if (background) {
            r.DrawLines();
            r.DrawNameTags(scene, *cam, width, height);
        }
    }
}

}  // namespace kivo
