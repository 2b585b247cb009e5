#pragma once

#include <array>
#include <functional>
#include <string>

union SDL_Event;

namespace kivo {

class Engine;
class Renderer;
class Window;

// The developer screen (F1): frame and physics times, object and draw counts,
// and rows the game adds through onGameRows with the helpers in kivo::dev.
class DevOverlay {
  public:
    DevOverlay();
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    bool Init(Window& window);
    void Shutdown();

    // F1 toggles the overlay; while it is shown it takes the pointer and
    // keyboard events that land on it. Returns true when it took the event.
    bool HandleEvent(const SDL_Event& event);
    // Draws over the frame (when shown) and records the frame time.
    void Render(Engine& engine, const Renderer& renderer, double frameSeconds);

    bool visible = false;
    std::function<void()> onGameRows;

  private:
    bool initialised_ = false;
    std::array<float, 120> frameMs_{};
    size_t next_ = 0;
};

// Widgets for onGameRows; only valid inside it.
namespace dev {
void Text(const std::string& text);
bool Button(const std::string& label);
bool Checkbox(const std::string& label, bool* value);
bool InputInt(const std::string& label, int* value);
void SameLine();
void Separator();
}  // namespace dev

}  // namespace kivo
