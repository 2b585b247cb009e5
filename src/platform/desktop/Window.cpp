/*
 * Opens one SDL window with an OpenGL context, falling back to SDL's offscreen driver where the
 * options allow it, and turns SDL's event queue into quit, resize and back-key handling. Open runs
 * in a fixed order: video subsystem, attributes, window, context, version check, swap interval.
 * Close undoes whatever part of that was reached, so the later failure paths of Open and the
 * destructor share it. PumpEvents keeps the drawable size current and raises the quit flag, which
 * stays up until the next successful Open.
 */
#include "platform/desktop/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstdlib>

#include "platform/base/Log.h"

// Sanitizer builds only (null otherwise). Mesa's GL and the D-Bus library
// that SDL's video opens keep allocations for the life of the process, some
// made on the driver's own threads where no stack can be traced. The leak
// check therefore runs when the first window opens, over everything before.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace kivo {

namespace {

// A variable that is set but empty counts as not set.
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

}  // namespace

// Each member shows how far Open got, and Close releases only what is there.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoInitialised = false;
};

Window::Window() : impl_(std::make_unique<Impl>()) {}

// Defined here because deleting Impl needs its full type, which the header only declares.
Window::~Window() {
    Close();
}

std::string Window::DisplayProblem() {
    if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
        return "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    }
    return "";
}

WindowOptions WindowOptions::ContextOnly() {
    WindowOptions options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    options.vsync = false;
    options.allowOffscreen = true;
    return options;
}

// On failure the reason is written to error, which must not be null; on success error is left
// untouched.
bool Window::Open(const WindowOptions& options, std::string* error) {
    if (__lsan_do_leak_check) {
        __lsan_do_leak_check();
    }
    std::string problem = DisplayProblem();
    bool offscreen = false;
    if (!problem.empty()) {
        if (!options.allowOffscreen) {
            *error = problem;
            return false;
        }
        offscreen = true;
    } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // The SDL error is kept now because the offscreen attempt below can replace it; if that
        // fails too, the message carries both reasons.
        problem = std::string("no display (") + SDL_GetError() + ")";
        if (!options.allowOffscreen) {
            *error = problem;
            return false;
        }
        offscreen = true;
    }
    if (offscreen) {
        // The hint has to come before the init below, which is where SDL picks its video driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = problem + "; offscreen drawing failed too (" + SDL_GetError() + ")";
            return false;
        }
        Log::Info("No display: drawing offscreen");
    }
    // From here on Close has a subsystem to quit, even if no window follows.
    impl_->videoInitialised = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // Single-sampled: the desktop multisamples offscreen where that is cheap.
    SDL_GL_ResetAttributes();
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const char* api = options.gles ? "OpenGL ES 3.0" : "OpenGL 3.3";
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (impl_->window) {
        impl_->context = SDL_GL_CreateContext(impl_->window);
    }
    // The message is built before Close, whose SDL calls could change the error text. The window
    // may exist without a context here.
    if (!impl_->window || !impl_->context) {
        *error = fmt::format("cannot create an {} window ({})", api, SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    const int need = options.gles ? 30 : 33;
    // A driver may hand out another API or version than asked for. epoxy gives the version as
    // major times ten plus minor, so 3.3 is 33 and a desktop 3.2 context fails with 32. The first
    // test is true when the kind of API is the wrong one: desktop GL with gles set, or ES without
    // it.
    if (epoxy_is_desktop_gl() == options.gles || epoxy_gl_version() < need) {
        *error = fmt::format("{} is not available (got {} {})", api,
                             epoxy_is_desktop_gl() ? "OpenGL" : "OpenGL ES", epoxy_gl_version());
        Close();
        return false;
    }
    // Interval -1 is adaptive sync, where a late frame is swapped at once; drivers without it
    // return an error and get plain vsync.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);
    } else if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    SDL_GL_GetDrawableSize(impl_->window, &drawableWidth_, &drawableHeight_);
    quit_ = false;
    Log::Info("Window {}x{} on {} ({})", drawableWidth_, drawableHeight_,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

// The context goes before its window, and the video subsystem last. Cleared members make a second
// call do nothing.
void Window::Close() {
    if (impl_->context) {
        SDL_GL_DeleteContext(impl_->context);
        impl_->context = nullptr;
    }
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        impl_->window = nullptr;
    }
    if (impl_->videoInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        impl_->videoInitialised = false;
    }
}

bool Window::isOpen() const {
    return impl_->window != nullptr;
}

SDL_Window* Window::sdlWindow() const {
    return impl_->window;
}

void* Window::glContext() const {
    return impl_->context;
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A consumed event skips everything below, a close request or resize included.
        if (eventFilter && eventFilter(e)) {
            continue;
        }
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                // SDL sends this one for changes made by the program as well as by the user. The
                // size is asked for again because the event carries window coordinates, not
                // pixels.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GL_GetDrawableSize(impl_->window, &drawableWidth_, &drawableHeight_);
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are ignored, so holding the key asks onBack once. With no onBack
                // set, the key quits.
                if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
                    !e.key.repeat && !(onBack && onBack())) {
                    quit_ = true;
                }
                break;
            default:
                break;
        }
        // Runs after the window's own handling, so a resize handler already reads the new drawable
        // size.
        if (onEvent) {
            onEvent(e);
        }
    }
}

void Window::SwapBuffers() {
    if (impl_->window) {
        SDL_GL_SwapWindow(impl_->window);
    }
}

}  // namespace kivo
