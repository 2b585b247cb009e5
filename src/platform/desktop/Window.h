#pragma once

#include <functional>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace kivo {

struct WindowOptions {
    // Portrait 9:19.5, like a phone.
    int width = 450;
    int height = 975;
    bool fullscreen = false;
    bool hidden = false;
    bool vsync = true;
    // With no display, draw without one through SDL's offscreen (EGL) driver;
    // for pictures that are only read back.
    bool allowOffscreen = false;
    // OpenGL ES 3.0, as on a phone, instead of desktop OpenGL 3.3 core.
    bool gles = false;
    std::string title = "Kivo";

    // A small hidden window that only holds the GL context, for pictures
    // drawn offscreen at their own size and read back; offscreen drawing
    // allowed.
    static WindowOptions ContextOnly();
};

// The desktop window with its OpenGL 3.3 core (or ES 3.0) context, and its events.
class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Why no window can be opened in this environment, or "" when a display
    // looks available (an X or Wayland display, or SDL_VIDEODRIVER chosen).
    static std::string DisplayProblem();

    bool Open(const WindowOptions& options, std::string* error);
    void Close();
    bool isOpen() const;

    // Handles the events that arrived since the last call: each event goes to
    // eventFilter, and unless it takes it, to the window's own handling
    // (close, resize, back key) and onEvent.
    void PumpEvents();
    void SwapBuffers();

    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

    // Size of the picture in pixels (larger than the window on high-density screens).
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

    SDL_Window* sdlWindow() const;
    void* glContext() const;

    // Returns true when it consumed the event (the developer overlay).
    std::function<bool(const SDL_Event&)> eventFilter;
    // Every event, for touch, mouse, keyboard and window-state input.
    std::function<void(const SDL_Event&)> onEvent;
    // The back key (Escape) went down; returns true when the game used it.
    // Otherwise the window asks to quit.
    std::function<bool()> onBack;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool quit_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
};

}  // namespace kivo
