/*
 * Turns a scene's interface into a flat list of quads and draws that list with OpenGL.
 * BuildDrawList collects the quads back to front and scales them to the target's pixels;
 * PaintDrawList merges neighbours that share texture, blending and clip into one draw call each.
 * GL objects live in a single Painter, made on the first paint, and its texture copies follow
 * TextureStore by version. Painting and releasing need the GL context current.
 */
#include "platform/ui/UiPainter.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/render/GlProgram.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ImmediateGui.h"
#include "platform/ui/RectMask.h"

namespace kivo::ui {

DrawList BuildDrawList(Scene& scene, int width, int height) {
    // Immediate-mode quads open the list, so graphics paint over them.
    DrawList list = RunGuiPass(scene);
    for (Graphic* g : GraphicsInDrawOrder(scene)) {
        ScreenPlacement placement = g->rectTransform().Placement();
        if (!placement.onCanvas) {
            continue;
        }
        Color tint = g->effectiveColor();
        tint.a *= GroupAlpha(g->gameObject());
        if (tint.a <= 0) {
            continue;
        }
        std::optional<Rect> clip = ClipRectFor(g->gameObject());
        if (clip && (clip->width <= 0 || clip->height <= 0)) {
            continue;
        }
        // Populate appends an unknown number of quads; the old size marks where this graphic's own
        // begin, so that only they get its clip.
        size_t before = list.size();
        g->Populate(list, placement, tint);
        if (clip) {
            for (size_t i = before; i < list.size(); ++i) {
                list[i].clipped = true;
                list[i].clip = *clip;
            }
        }
    }
    Vector2 layout = RectTransform::ScreenSize();
    // Layout may use another size than the target: a 1280x720 layout painted at 2560x1440 doubles
    // every position and clip.
    Vector2 f{static_cast<float>(width) / layout.x, static_cast<float>(height) / layout.y};
    if (f != Vector2(1, 1)) {
        for (DrawQuad& q : list) {
            q.min *= f;
            q.max *= f;
            q.clip = Rect{q.clip.x * f.x, q.clip.y * f.y, q.clip.width * f.x, q.clip.height * f.y};
        }
    }
    return list;
}

namespace {

// Maps pixels to the -1..1 range of clip space: x 50 on a 200 wide target becomes -0.5. Both have
// y pointing up, so nothing is flipped.
const char* kVertexShader = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture times vertex colour. With `uOpaque` the alpha is forced to 1, so an unblended quad does
// not write the texture's own alpha into the target.
const char* kFragmentShader = R"(in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uOpaque;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (uOpaque == 1) {
        c.a = 1.0;
    }
    fragColor = c;
}
)";

// The order and the float type must match the attribute pointers in Init: position at byte 0, uv
// at 8, colour at 16, 32 bytes in all.
struct Vertex {
    float x, y, u, v, r, g, b, a;
};

// GL copy of a store texture and the version it was uploaded from; id 0 means there is none yet.
struct GpuTexture {
    GLuint id = 0;
    uint64_t version = 0;
};

struct Painter {
    bool ready = false;
    GLuint program = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint white = 0;
    GLint screenLoc = -1;
    GLint textureLoc = -1;
    GLint opaqueLoc = -1;
    std::unordered_map<uint32_t, GpuTexture> textures;
    std::vector<Vertex> vertices;
};

Painter& ThePainter() {
    static Painter painter;
    return painter;
}

// Builds the program, the vertex layout and the white texture. `ready` is set last, so after a
// failed shader build the next paint tries again.
void Init(Painter& p) {
    std::string error;
    p.program = gl::BuildProgram("interface", kVertexShader, kFragmentShader, &error);
    if (!p.program) {
        throw std::runtime_error("Interface shader does not build: " + error);
    }
    p.screenLoc = glGetUniformLocation(p.program, "uScreen");
    p.textureLoc = glGetUniformLocation(p.program, "uTexture");
    p.opaqueLoc = glGetUniformLocation(p.program, "uOpaque");

    glGenVertexArrays(1, &p.vao);
    glGenBuffers(1, &p.vbo);
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    // One white pixel lets quads without a texture use the same shader: white times the vertex
    // colour is the plain colour.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &p.white);
    glBindTexture(GL_TEXTURE_2D, p.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter wants mipmaps; without them the texture would be incomplete and
    // not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    p.ready = true;
}

// The GPU texture of `handle`; 0 for an unloaded one, which draws nothing.
GLuint TextureFor(Painter& p, TextureHandle handle) {
    const TextureData* data = TextureStore::Get(handle);
    if (!data) {
        return p.white;
    }
    GpuTexture& t = p.textures[handle.id];
    // Must come before the empty check below: a texture kept on the GPU has no pixels here either,
    // and would be deleted as unloaded.
    if (data->gpuOnly && t.id != 0 && t.version == data->version) {
        return t.id;
    }
    if (data->rgba.empty()) {
        // GL ignores id 0, so this also holds for a texture that was not uploaded before.
        glDeleteTextures(1, &t.id);
        t = {};
        return 0;
    }
    if (t.id != 0 && t.version == data->version) {
        return t.id;
    }
    if (t.id == 0) {
        glGenTextures(1, &t.id);
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are packed without gaps. An alignment of 8 left by other code would make GL expect
    // padding after rows of odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data->width, data->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, data->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = data->version;
    // Must follow glTexImage2D, which reads the pixels that this call may free.
    TextureStore::Uploaded(handle);
    return t.id;
}

// Drops GPU copies of textures that the store no longer holds.
void Collect(Painter& p) {
    for (auto it = p.textures.begin(); it != p.textures.end();) {
        if (!TextureStore::Get(TextureHandle{it->first})) {
            glDeleteTextures(1, &it->second.id);
            // erase returns the next entry, so the loop advances only in the other branch.
            it = p.textures.erase(it);
        } else {
            ++it;
        }
    }
}

void AddQuad(std::vector<Vertex>& v, const DrawQuad& q) {
    const Color& c = q.color;
    Vertex a{q.min.x, q.min.y, q.uvMin.x, q.uvMin.y, c.r, c.g, c.b, c.a};
    Vertex b{q.max.x, q.min.y, q.uvMax.x, q.uvMin.y, c.r, c.g, c.b, c.a};
    Vertex d{q.min.x, q.max.y, q.uvMin.x, q.uvMax.y, c.r, c.g, c.b, c.a};
    Vertex e{q.max.x, q.max.y, q.uvMax.x, q.uvMax.y, c.r, c.g, c.b, c.a};
    // Two triangles sharing the diagonal from min to max, six vertices per quad. Their winding
    // does not matter, as PaintDrawList turns culling off.
    v.insert(v.end(), {a, b, e, a, e, d});
}

// Whether two quads can share a draw call. Clip rectangles count only when clipping is on, so
// leftover values in unclipped quads do not split a batch.
bool SameBatch(const DrawQuad& x, const DrawQuad& y) {
    return x.texture == y.texture && x.blend == y.blend && x.clipped == y.clipped &&
           (!x.clipped || x.clip == y.clip);
}

// Reads the GL state listed here when made and puts it back when destroyed, also when Init throws,
// so painting can sit between other rendering.
struct SavedState {
    GLint program, vao, texture, activeTexture, viewport[4], scissorBox[4];
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha;
    GLboolean blend, depth, cull, scissor;

    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
        // The active unit is read before switching to unit 0, as the texture binding read next
        // belongs to whichever unit is active.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        blend = glIsEnabled(GL_BLEND);
        depth = glIsEnabled(GL_DEPTH_TEST);
        cull = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vao));
        // Unit 0 is still active here; its binding has to be restored before the caller's unit is
        // selected again.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        Set(GL_BLEND, blend);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_CULL_FACE, cull);
        Set(GL_SCISSOR_TEST, scissor);
    }
    static void Set(GLenum cap, GLboolean on) {
        if (on) {
            glEnable(cap);
        } else {
            glDisable(cap);
        }
    }
};

}  // namespace

void PaintDrawList(const DrawList& list, int width, int height) {
    if (list.empty() || width <= 0 || height <= 0) {
        return;
    }
    Painter& p = ThePainter();
    // Made before Init, whose own bindings are then undone as well.
    SavedState saved;
    if (!p.ready) {
        Init(p);
    }
    Collect(p);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.75, where the
    // colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(p.program);
    glUniform2f(p.screenLoc, static_cast<float>(width), static_cast<float>(height));
    // Sampler 0 reads unit 0, which SavedState has made active.
    glUniform1i(p.textureLoc, 0);
    glBindVertexArray(p.vao);
    glBindBuffer(GL_ARRAY_BUFFER, p.vbo);

    size_t i = 0;
    while (i < list.size()) {
        size_t j = i;
        p.vertices.clear();
        // Merges only consecutive quads, since sorting by texture would change what covers what:
        // textures A, A, B, A take three draws.
        while (j < list.size() && SameBatch(list[i], list[j])) {
            AddQuad(p.vertices, list[j]);
            ++j;
        }
        const DrawQuad& first = list[i];
        const GLuint texture = first.texture ? TextureFor(p, first.texture) : p.white;
        // An unloaded texture draws nothing, so its whole batch is skipped.
        if (texture == 0) {
            i = j;
            continue;
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        if (first.blend) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        glUniform1i(p.opaqueLoc, first.blend ? 0 : 1);
        if (first.clipped) {
            glEnable(GL_SCISSOR_TEST);
            // The origin is cut to whole pixels and the size rounded: x 10.6 with width 20.5
            // becomes 10 and 21.
            glScissor(static_cast<GLint>(first.clip.x), static_cast<GLint>(first.clip.y),
                      static_cast<GLsizei>(first.clip.width + 0.5f),
                      static_cast<GLsizei>(first.clip.height + 0.5f));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // Fresh contents for each batch; draws already issued keep the data they were given.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.vertices.size() * sizeof(Vertex)),
                     p.vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(p.vertices.size()));
        i = j;
    }
}

void PaintCanvases(Scene& scene, int width, int height) {
    PaintDrawList(BuildDrawList(scene, width, height), width, height);
}

void ReleasePainterResources() {
    Painter& p = ThePainter();
    if (!p.ready) {
        return;
    }
    for (auto& [id, t] : p.textures) {
        glDeleteTextures(1, &t.id);
    }
    p.textures.clear();
    glDeleteTextures(1, &p.white);
    glDeleteBuffers(1, &p.vbo);
    glDeleteVertexArrays(1, &p.vao);
    glDeleteProgram(p.program);
    // Resetting everything clears `ready` and the old ids, so a later paint starts again with
    // Init.
    p = Painter{};
}

}  // namespace kivo::ui
