/*
 * Draws a frame of a scene: live captures first, then the 3D picture, then the interface callback.
 * DrawScene does the 3D part for both the window and RenderSceneToPixels; it fills the shared
 * FrameView, lets Collect cull and sort meshes into lists, and hands these to the passes. Frame
 * data, lists and statistics are reused by each DrawScene call, so calls must not nest and the
 * results describe the last one. All of it needs the current GL context.
 */
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/loop/Application.h"
#include "platform/object/Scene.h"
#include "platform/physics/DebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameView.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMeshCache.h"
#include "platform/render/Light.h"
#include "platform/render/LinePass.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshPass.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NameTagPass.h"
#include "platform/render/ParticlePass.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneCapture.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/SkyPass.h"
#include "platform/time/Time.h"
#include "platform/ui/Texture.h"

namespace kivo {

namespace {

// The six planes of a view-projection's frustum, normals pointing inwards.
struct Frustum {
    std::array<Vector4, 6> planes;

    // GLM matrices are column-major, so the transpose makes t[i] row i. A point is inside when -w
    // <= x <= w, and likewise for y and z, which gives row 3 plus or minus each other row. The
    // planes are not normalised; that is enough for testing signs, but not for measuring
    // distances.
    explicit Frustum(const Matrix4& m) {
        const glm::mat4 t = glm::transpose(m);
        planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    }
    // Whether the box swept along `sweep` meets the frustum.
    bool Visible(const Bounds& b, const Vector3& sweep) const {
        // Uses the box enclosing both ends of the sweep: a box from -1 to 1 swept by 10 along x
        // becomes centre 5, size 12, so -1 to 11. This can accept too much but misses nothing.
        return Visible(Bounds(b.center + sweep * 0.5f, b.size() + glm::abs(sweep)));
    }
    // Tests the corner furthest along each plane's normal. For normal (1,0,0) and w = 5, a box
    // with extent 2 centred at x = -6 gives -6 + 2 + 5 = 1 and stays, while one at -8 gives -1 and
    // is rejected. A box near a frustum corner may pass although it lies outside.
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

}  // namespace

struct Renderer::Impl {
    GpuMeshCache meshes;
    ShadowPass shadows;
    MeshPass meshPass;
    SkyPass sky;
    ParticlePass particles;
    LinePass lines;
    NameTagPass nameTags;
    long long frames = 0;
    RenderStats stats;
    // Kept so that a repeated Init and the destructor can take the listener away again.
    Application::ListenerId lowMemory = 0;

    // Per frame.
    FrameView frame;
    // Items point at materials and meshes owned by the scene's components, so they hold only while
    // those stay unchanged during the frame.
    std::vector<DrawItem> opaque, blended, casters;

    // The picture RenderSceneToPixels draws into, kept for its size.
    std::unique_ptr<RenderTarget> pixelTarget;

    // Stops at the first pass that fails, leaving that pass's message in *error.
    bool Init(std::string* error) {
        return meshPass.Init(error) && shadows.Init(error) && sky.Init(error) &&
               particles.Init(error) && lines.Init(error);
    }
    // The mesh renderers in view (and the shadow casters in the sun's view), uploaded.
    void Collect(Scene& scene, const Frustum& view);
};

// Needs the frame's camera values, and with shadows on also lightViewProj and shadowSweep, set
// beforehand.
void Renderer::Impl::Collect(Scene& scene, const Frustum& frustum) {
    opaque.clear();
    blended.clear();
    casters.clear();
    // Left empty without shadows, when lightViewProj is not set for this frame; the shadowsOn test
    // comes before each use.
    std::optional<Frustum> lightFrustum;
    if (frame.shadowsOn) {
        lightFrustum.emplace(frame.lightViewProj);
    }
    // One mesh at `model`, drawn with `material`, as its flags say.
    const auto consider = [&](const std::shared_ptr<const Mesh>& mesh, const Matrix4& model,
                              const Material& material, bool castShadows, bool receiveShadows,
                              bool hideNearCamera) {
        if (!mesh || mesh->indices.empty()) {
            return;
        }
        // Done ahead of culling, so meshes out of view are uploaded too.
        meshes.Upload(mesh);
        DrawItem item{&material, receiveShadows, mesh.get(), model, {}, 0};
        item.bounds = TransformBounds(mesh->bounds, item.model);
        // A caster counts when its shadow can fall in view.
        if (frame.shadowsOn && castShadows && material.color.a >= 1 && !material.unlit &&
            lightFrustum->Visible(item.bounds) && frustum.Visible(item.bounds, frame.shadowSweep)) {
            // Casters are taken before the view and near-camera tests: an object behind the
            // viewer, or hidden for being too close, still throws its shadow into the picture.
            casters.push_back(item);
        }
        if (!frustum.Visible(item.bounds)) {
            return;
        }
        if (hideNearCamera && frame.hideNearDistance > 0) {
            // Measures to the box's nearest point, not its centre: a box 10 wide whose centre is 6
            // ahead has its face 1 away, so a hide distance of 2 hides it.
            const Vector3 nearest = item.bounds.ClosestPoint(frame.cameraPosition);
            if (glm::distance(nearest, frame.cameraPosition) < frame.hideNearDistance) {
                return;
            }
        }
        // Depth along the view direction, not straight-line distance; it serves only as the
        // sorting key below.
        item.depth = glm::dot(item.bounds.center - frame.cameraPosition, frame.cameraForward);
        (material.color.a < 1 ? blended : opaque).push_back(item);
    };
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        if (r->isActiveAndEnabled()) {
            consider(r->mesh, r->transform().localToWorldMatrix(), r->material, r->castShadows,
                     r->receiveShadows, r->hideNearCamera);
        }
    }
    for (MeshParts* group : scene.FindObjectsOfType<MeshParts>()) {
        if (!group->isActiveAndEnabled()) {
            continue;
        }
        // part.local is applied first, placing the part inside its group, then the group's own
        // transform.
        const Matrix4& world = group->transform().localToWorldMatrix();
        for (const MeshParts::Part& part : group->parts) {
            consider(part.mesh, world * part.local, part.material, part.castShadows,
                     part.receiveShadows, part.hideNearCamera);
        }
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

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    // The listener captured this, so it has to go before impl_ is destroyed.
    Application::RemoveListener(impl_->lowMemory);
}

bool Renderer::Init(std::string* error) {
    // Short of memory, the GPU copies of meshes nothing draws any more go
    // (the shared shapes nothing holds first).
    Application::RemoveListener(impl_->lowMemory);
    // Removing the earlier listener first keeps a second Init from leaving two registered.
    impl_->lowMemory = Application::AddLowMemoryListener([this] {
        meshes::DropUnused();
        impl_->meshes.Purge();
    });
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
    // glGetString returns null without a current context; that becomes an empty name.
    return name ? reinterpret_cast<const char*>(name) : "";
}

std::string Renderer::apiName() const {
    // epoxy gives major * 10 + minor, so 45 prints as 4.5.
    const int v = epoxy_gl_version();
    return fmt::format("{} {}.{}", gl::IsEs() ? "OpenGL ES" : "OpenGL", v / 10, v % 10);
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
    // A minimised window can report 0, which would make the aspect ratio divide by zero.
    width = std::max(width, 1);
    height = std::max(height, 1);
    Camera* cam = Camera::main();
    // The main camera may belong to another scene; without one, DrawScene just clears to the
    // horizon colour.
    if (cam && &cam->scene() != &scene) {
        cam = nullptr;
    }
    Light* light = Light::main();
    if (light && (&light->scene() != &scene || !light->isActiveAndEnabled())) {
        light = nullptr;
    }
    // Live pictures for the interface first; the frame's own statistics follow.
    for (SceneCapture* capture : scene.FindObjectsOfType<SceneCapture>()) {
        Camera* through = capture->camera.get();
        if (!capture->isActiveAndEnabled() || !through) {
            continue;
        }
        std::vector<uint8_t> rgba;
        const ui::Sprite picture = capture->Picture();
        // On failure the texture is not updated and keeps what it had.
        if (RenderSceneToPixels(scene, *through, capture->width, capture->height, rgba)) {
            ui::TextureStore::Update(picture.texture, capture->width, capture->height,
                                     std::move(rgba));
        }
    }
    DrawScene(scene, cam, light, width, height, framebuffer, true);

    // The passes leave their own GL state behind, among it the clockwise front face, so everything
    // the interface relies on is set again here.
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
    // The target is reused while the size stays the same; a change of size builds a new one.
    if (!r.pixelTarget || r.pixelTarget->width() != width || r.pixelTarget->height() != height) {
        r.pixelTarget = std::make_unique<RenderTarget>();
        if (!r.pixelTarget->Create(width, height, 4, error)) {
            // A target that failed to build still reports its size, so without the reset the next
            // call would take it as usable.
            r.pixelTarget.reset();
            return false;
        }
    }
    // Looks in the given scene, because Light::main() may belong to another one.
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
    // Flips the rows: in a picture 4 high, output row 0 comes from GL row 3.
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = &pixels[static_cast<size_t>(height - 1 - y) * row];
        uint8_t* dst = &rgba[static_cast<size_t>(y) * row];
        for (size_t i = 0; i < row; i += 4) {
            const unsigned a = src[i + 3];
            for (size_t c = 0; c < 3; ++c) {
                // A white edge pixel half covered is resolved to 128 with alpha 128, and 128 * 255
                // / 128 restores 255. The minimum stops a colour larger than its alpha from
                // wrapping around in the byte, and alpha 0 is handled apart to avoid dividing by
                // zero.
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
    FrameView& f = r.frame;
    r.stats = {};
    // Counts DrawScene calls, captures included, so the purge comes sooner than every 300 window
    // frames when captures run.
    if (++r.frames % 300 == 0) {
        r.meshes.Purge();
    }
    const RenderSettings& settings = RenderSettings::Of(scene);

    if (cam) {
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        f.view = cam->worldToCameraMatrix();
        f.proj = cam->projectionMatrix(aspect);
        f.viewProj = f.proj * f.view;
        f.cameraPosition = cam->transform().position();
        f.cameraForward = cam->transform().forward();
        // Wrapping each hour keeps the float fine enough for smooth waves: 3601.5 seconds becomes
        // 1.5. Water and lava jump once at the wrap.
        f.time = static_cast<float>(std::fmod(Time::timeAsDouble(), 3600.0));
        f.hideNearDistance = cam->hideNearDistance;
        f.shadowsOn = light && light->shadows && light->shadowStrength > 0;
        if (f.shadowsOn) {
            // Must run before Collect, which culls casters with the light's matrix and the sweep.
            ShadowPass::Setup(*cam, *light, aspect, f);
            f.shadowSweep = glm::normalize(light->direction()) * light->shadowReach;
        }
        r.Collect(scene, Frustum(f.viewProj));
        if (f.shadowsOn) {
            r.shadows.Draw(r.casters, r.meshes, f, r.stats);
        }
    }

    // Bound only now, since the shadow pass before it draws into its own map.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    // Scissor and write masks also limit glClear, so state left by an earlier pass could leave
    // parts of the old picture or depth standing.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (background) {
        glClearColor(settings.skyHorizon.r, settings.skyHorizon.g, settings.skyHorizon.b, 1);
    } else {
        // Alpha 0 marks pixels where nothing is drawn, which RenderSceneToPixels relies on.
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

        r.meshPass.Begin(f, light, settings, r.shadows.map());

        // Opaque meshes go first so the sky is shaded only where they leave gaps. Blended ones
        // follow the sky, because they mix with what is already in the picture.
        r.meshPass.Draw(r.opaque, false, r.meshes, r.stats);
        if (background) {
            r.sky.Draw(settings, light, f, r.stats);
            // The sky uses its own program, so the mesh program has to be made current again.
            r.meshPass.Use();
        }
        r.meshPass.Draw(r.blended, true, r.meshes, r.stats);
        r.particles.Draw(scene, *cam, f, r.stats);
        if (background) {
            r.lines.Draw(f, r.stats);
            r.nameTags.Draw(scene, *cam, width, height, r.stats);
        }
    }
}

}  // namespace kivo
