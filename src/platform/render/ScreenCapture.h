#pragma once

#include <string>
#include <vector>

namespace kivo {

// Writes `pixels` (width x height, `channels` bytes a pixel, top row first)
// to a PNG file, creating its folder.
bool WritePng(const std::string& path, int width, int height, int channels,
              const std::vector<unsigned char>& pixels, std::string* error = nullptr);

// Writes the bound read framebuffer's bottom-left width x height pixels to a
// PNG file (RGB, top row first), creating its folder. Needs a current GL
// context, so call it right after rendering.
bool CaptureFramePng(const std::string& path, int width, int height, std::string* error = nullptr);
// The same over the current viewport (the whole frame after rendering).
bool CaptureFramePng(const std::string& path, std::string* error = nullptr);

// Saves the next rendered frame to `path`; for game code, which runs before
// the frame is drawn. Without a window the request is logged and dropped.
void RequestScreenCapture(const std::string& path);
// The paths requested and not yet captured, oldest first.
const std::vector<std::string>& PendingScreenCaptures();
// Performs the requested captures; the desktop loop calls it after rendering.
void RunPendingCaptures();
// Whether a desktop loop is running that will perform requests.
void SetScreenCaptureAvailable(bool available);

}  // namespace kivo
