/*
 * Wraps an offscreen picture in up to two framebuffers: a multisampled one that is drawn into and
 * a plain one that receives the averaged samples. Create must succeed before BindForReading or
 * BlitTo, which use impl_ without a check, while the getters answer 0 until then. Without
 * multisampling the plain framebuffer serves both purposes and no resolve is needed.
 */
#include "platform/render/RenderTarget.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/render/GlProgram.h"

namespace kivo {

struct RenderTarget::Impl {
    int width = 0, height = 0;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    GLuint fbo = 0, color = 0;
    bool multisampled = false;

    // Runs GL calls, so the context must still be current. Names left at 0, as in the plain case,
    // are ignored by glDelete*.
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

// Calling it again builds a new Impl, and the old one frees its GL objects as it is replaced.
bool RenderTarget::Create(int width, int height, int samples, std::string* error) {
    impl_ = std::make_unique<Impl>();
    Impl& t = *impl_;
    t.width = width;
    t.height = height;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    // After the clamp to the driver's limit, a count of 1 or less takes the plain path: 4 asked
    // with a limit of 2 gives 2 samples.
    t.multisampled = samples > 1;

    glGenRenderbuffers(1, &t.color);
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);

    // There is one depth buffer, for the framebuffer that is drawn into. Its sample count must
    // equal the colour buffer's, or the framebuffer is incomplete.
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
    // Attaches to whichever framebuffer was bound last: msFbo when multisampled, otherwise fbo.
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
    // GL_FRAMEBUFFER sets both the read and draw targets, replacing the split binding the resolve
    // needed.
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
}

void RenderTarget::BlitTo(unsigned framebuffer) {
    Impl& t = *impl_;
    // ES resolves samples only into a framebuffer of the same format, which
    // the window's need not be: resolve into the plain picture, then copy.
    if (t.multisampled && gl::IsEs()) {
        BindForReading();
    }
    // Desktop GL resolves straight from msFbo into the target; on ES the samples are already in
    // fbo by now, and a plain picture is only ever there.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.multisampled && !gl::IsEs() ? t.msFbo : t.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, t.width, t.height, 0, 0, t.width, t.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace kivo
