#include "platform/desktop/Desktop.h"

#include <SDL.h>

#include <chrono>

#include "platform/audio/AudioMixer.h"
#include "platform/base/Log.h"
#include "platform/desktop/AdOverlayInput.h"
#include "platform/desktop/AudioOutput.h"
#include "platform/desktop/SdlInput.h"
#include "platform/devices/AdOverlay.h"
#include "platform/devices/Links.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/render/ScreenCapture.h"
#include "platform/time/Time.h"
#include "platform/ui/UiPainter.h"

namespace kivo {

namespace {

using Clock = std::chrono::steady_clock;

// When the program's static data was set up, close to its start.
const Clock::time_point kProgramStart = Clock::now();

}  // namespace

Desktop::Desktop(Engine& engine) : engine_(engine) {}

Desktop::~Desktop() {
    input::StopGamepads();
    SetScreenCaptureAvailable(false);
    Links::SetOpener(nullptr);
    engine_.onInput = nullptr;
    engine_.onRender = nullptr;
    engine_.scene().SetDrawn(false);
    overlay_.Shutdown();
    // GL objects need their context: release them before the window closes.
    if (renderer_) {
        ui::ReleasePainterResources();
    }
    target_.reset();
    renderer_.reset();
}

bool Desktop::Open(const WindowOptions& options, std::string* error) {
    if (!window_.Open(options, error)) {
        return false;
    }
    // With the window up, audio sources open the sound device on first use.
    audio::AudioMixer::Instance().SetOutputOpener(audio::EnsureOutput);
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->Init(error)) {
        renderer_.reset();
        window_.Close();
        return false;
    }
    engine_.scene().SetDrawn(true);
    // Screen points are in window units, as the input reports them.
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(window_.sdlWindow(), &windowWidth, &windowHeight);
    input::SetScreenSize(windowWidth, windowHeight);
    // The ads of the ad-mediation stand-in go over the game's interface.
    renderer_->onUiPass = [](Scene& scene, int w, int h) {
        ui::PaintCanvases(scene, w, h);
        PaintAdOverlay(w, h);
    };
    samples_ = renderer_->softwareDevice() ? 1 : 4;
    if (!options.hidden) {
        overlayReady_ = overlay_.Init(window_);
        if (!overlayReady_) {
            Log::Warning("Developer overlay unavailable");
        }
    }
    window_.eventFilter = [this](const SDL_Event& e) {
        if (overlayReady_ && overlay_.HandleEvent(e)) {
            return true;
        }
        int w = 0, h = 0;
        SDL_GetWindowSize(window_.sdlWindow(), &w, &h);
        return HandleAdOverlayEvent(e, w, h);
    };
    window_.onEvent = [](const SDL_Event& e) { input::HandleSdlEvent(e); };
    // Pads steer and press in the window's game (not in pictures drawn offscreen).
    if (!options.hidden) {
        input::StartGamepads();
    }
    Links::SetOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    return true;
}

void Desktop::Run() {
    // Focus and pause come from the window's events through the input.
    input::ConnectApplicationHooks(engine_);
    engine_.onInput = [this] {
        window_.PumpEvents();
        input::BeginFrame();
    };
    engine_.onRender = [this] { RenderWindow(); };
    SetScreenCaptureAvailable(true);
    Clock::time_point last = Clock::now();
    float dt = Engine::kHeadlessFrameTime;
    while (!window_.quitRequested()) {
        if (engine_.paused()) {
            // In the background: no frames, only the events until it comes back.
            SDL_WaitEventTimeout(nullptr, 250);
            engine_.Frame(0);
            last = Clock::now();
            dt = Engine::kHeadlessFrameTime;
            continue;
        }
        const Clock::time_point start = Clock::now();
        engine_.Frame(dt);
        // Vsync paces the loop; a lower target frame rate waits out the rest.
        if (const int fps = Time::targetFrameRate(); fps > 0) {
            const auto budget = std::chrono::duration<double>(1.0 / fps);
            const auto spent = Clock::now() - start;
            if (spent < budget) {
                const double ms = std::chrono::duration<double, std::milli>(budget - spent).count();
                if (ms >= 1.0) {
                    SDL_Delay(static_cast<Uint32>(ms));
                }
            }
        }
        const Clock::time_point now = Clock::now();
        dt = std::chrono::duration<float>(now - last).count();
        frameSeconds_ = std::chrono::duration<double>(now - start).count();
        last = now;
    }
    SetScreenCaptureAvailable(false);
    engine_.onInput = nullptr;
    engine_.onRender = nullptr;
}

void Desktop::RenderWindow() {
    const int w = window_.drawableWidth();
    const int h = window_.drawableHeight();
    if (samples_ > 1 && (!target_ || target_->width() != w || target_->height() != h)) {
        target_ = std::make_unique<RenderTarget>();
        std::string error;
        if (!target_->Create(w, h, samples_, &error)) {
            Log::Warning("No multisampling: {}", error);
            target_.reset();
            samples_ = 1;
        }
    }
    if (target_) {
        renderer_->Render(engine_.scene(), w, h, target_->framebuffer());
        target_->BlitTo(0);
    } else {
        renderer_->Render(engine_.scene(), w, h, 0);
    }
    overlay_.Render(engine_, *renderer_, frameSeconds_);
    RunPendingCaptures();
    // Shown before the frame's end, so a scene that loads at the end of a
    // frame (the game after the start-up screen) is built behind a picture.
    window_.SwapBuffers();
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        Log::Info("First frame {:.0f} ms after the start",
                  std::chrono::duration<double, std::milli>(Clock::now() - kProgramStart).count());
    }
}

bool Desktop::RenderFramesToPng(int frames, int width, int height, const std::string& path,
                                std::string* error) {
    input::SetScreenSize(width, height);
    RenderTarget target;
    if (!target.Create(width, height, 4, error)) {
        return false;
    }
    bool ok = false;
    bool rendered = false;
    frames = std::max(frames, 1);
    // No window events for a picture, but touches injected by code still
    // reach the frames, as in Run.
    engine_.onInput = [] { input::BeginFrame(); };
    for (int i = 0; i < frames; ++i) {
        if (i == frames - 1) {
            engine_.onRender = [&] {
                renderer_->Render(engine_.scene(), width, height, target.framebuffer());
                target.BindForReading();
                ok = CaptureFramePng(path, width, height, error);
                rendered = true;
            };
        }
        engine_.Frame(Engine::kHeadlessFrameTime);
    }
    engine_.onInput = nullptr;
    engine_.onRender = nullptr;
    if (!rendered && error) {
        *error = "the frame was not rendered";
    }
    return ok && rendered;
}

}  // namespace kivo
