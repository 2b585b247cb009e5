/*
 * Connects the shared mixer to an SDL audio device, which pulls samples through a callback. The
 * device handle tells whether output is open, and the application's pause state stops and restarts
 * playback.
 */
#include "platform/desktop/AudioOutput.h"

#include <SDL.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/Log.h"
#include "platform/loop/Application.h"

namespace kivo::audio {

namespace {

SDL_AudioDeviceID gDevice = 0;
// Set by the first real attempt and not cleared by CloseOutput, so EnsureOutput neither retries a
// failure nor reopens a closed device; a direct OpenOutput call still can.
bool gTried = false;

// SDL runs this on its audio thread. With mono floats, 4096 bytes ask the mixer for 1024 samples.
void Callback(void*, Uint8* stream, int bytes) {
    AudioMixer::Instance().Mix(reinterpret_cast<float*>(stream),
                               bytes / static_cast<int>(sizeof(float)));
}

}  // namespace

bool OpenOutput() {
    if (gDevice != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("No audio output ({}); the game stays silent", SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = Callback;
    SDL_AudioSpec have{};
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (gDevice == 0) {
        Log::Warning("No audio output ({}); the game stays silent", SDL_GetError());
        // Balances the SDL_InitSubSystem above, as CloseOutput does for a device that opened.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    AudioMixer::Instance().SetOutputRate(have.freq);
    AudioMixer::Instance().SetAttached(true);
    SDL_PauseAudioDevice(gDevice, Application::isPaused() ? 1 : 0);
    // The device itself stops in the background, so a phone's audio can sleep.
    static const Application::ListenerId pauser = Application::AddPauseListener([](bool paused) {
        // The listener is registered once and outlives the device, so it may run while none is
        // open.
        if (gDevice != 0) {
            SDL_PauseAudioDevice(gDevice, paused ? 1 : 0);
        }
    });
    (void)pauser;
    return true;
}

void EnsureOutput() {
    if (gTried || gDevice != 0) {
        return;
    }
    // Returning before gTried is set leaves the attempt available for when a window is up.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;  // headless: no device
    }
    gTried = true;
    OpenOutput();
}

void CloseOutput() {
    if (gDevice == 0) {
        return;
    }
    // Closing first ends the callbacks, so the mixer is detached when nothing pulls from it.
    SDL_CloseAudioDevice(gDevice);
    gDevice = 0;
    AudioMixer::Instance().SetAttached(false);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool IsOutputOpen() {
    return gDevice != 0;
}

}  // namespace kivo::audio
