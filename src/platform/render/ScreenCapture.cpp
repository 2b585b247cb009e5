/*
 * Saves the current framebuffer as PNG files, either at once or through a queue of paths. Requests
 * are accepted only while capturing is marked available, and RunPendingCaptures takes them all
 * together, reading whatever framebuffer is bound, so it must run when the frame is drawn. Both
 * routes end in WritePng, which takes rows top first. The queue has no lock, so it belongs to one
 * thread.
 */
#include "platform/render/ScreenCapture.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/Log.h"

namespace kivo {

namespace {

std::vector<std::string> gRequests;
bool gAvailable = false;

}  // namespace

bool WritePng(const std::string& path, int width, int height, int channels,
              const std::vector<unsigned char>& pixels, std::string* error) {
    // The clamp stops a negative width from turning into a huge size_t. The buffer must match
    // exactly: 2 x 2 with 3 channels needs 12 bytes.
    const size_t row = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(channels);
    if (width <= 0 || height <= 0 || pixels.size() != row * static_cast<size_t>(height)) {
        if (error) {
            *error = "empty picture";
        }
        return false;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        // The error code only prevents an exception; a folder that can't be made shows up as a
        // failed write below.
        std::filesystem::create_directories(folder, ec);
    }
    if (!stbi_write_png(path.c_str(), width, height, channels, pixels.data(),
                        static_cast<int>(row))) {
        if (error) {
            *error = "cannot write the file";
        }
        return false;
    }
    return true;
}

bool CaptureFramePng(const std::string& path, int width, int height, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        Log::Error("Screen capture to {} failed: {}", path, why);
        return false;
    };
    if (width <= 0 || height <= 0) {
        return fail("empty picture");
    }
    // RGBA bytes are the one read-back format every GL and ES takes.
    const size_t w = static_cast<size_t>(width);
    const size_t row = w * 3;
    std::vector<unsigned char> pixels(w * 4 * static_cast<size_t>(height));
    // Rows are read without padding, as the index arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        return fail("glReadPixels error " + std::to_string(e));
    }
    // GL rows run bottom-up.
    std::vector<unsigned char> flipped(row * static_cast<size_t>(height));
    // In a picture 4 high, row 0 of the file is taken from GL row 3.
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = &pixels[static_cast<size_t>(height - 1 - y) * w * 4];
        unsigned char* dst = &flipped[static_cast<size_t>(y) * row];
        for (size_t x = 0; x < w; ++x) {
            // Copies red, green and blue and drops alpha, so the file is opaque whatever the
            // framebuffer's alpha holds.
            std::memcpy(dst + x * 3, src + x * 4, 3);
        }
    }
    std::string why;
    if (!WritePng(path, width, height, 3, flipped, &why)) {
        return fail(why);
    }
    return true;
}

bool CaptureFramePng(const std::string& path, std::string* error) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    return CaptureFramePng(path, viewport[2], viewport[3], error);
}

void RequestScreenCapture(const std::string& path) {
    if (!gAvailable) {
        Log::Info("Screen capture needs a window; skipped {}", path);
        return;
    }
    gRequests.push_back(path);
}

const std::vector<std::string>& PendingScreenCaptures() {
    return gRequests;
}

void RunPendingCaptures() {
    std::vector<std::string> requests;
    // Emptying the queue first means a request made during the loop waits for the next run, and a
    // failed one is not repeated.
    requests.swap(gRequests);
    for (const std::string& path : requests) {
        if (CaptureFramePng(path)) {
            Log::Info("Saved screenshot {}", path);
        }
    }
}

void SetScreenCaptureAvailable(bool available) {
    gAvailable = available;
    if (!available) {
        // Requests still waiting are dropped, so they don't fire if capturing becomes available
        // again.
        gRequests.clear();
    }
}

}  // namespace kivo
