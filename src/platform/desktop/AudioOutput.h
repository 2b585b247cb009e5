#pragma once

namespace kivo::audio {

// The SDL audio device that plays AudioMixer::Instance() (44.1 kHz, float;
// SDL converts to what the device takes); opening it attaches the mixer.
//
// OpenOutput opens it; without a usable device it returns false and logs a
// warning, and the game stays silent. EnsureOutput opens it once per process
// when the desktop window is up (SDL video initialised) and does nothing
// headless; the desktop makes it the mixer's output opener, which audio sources
// ask as they wake. Tests use SDL_AUDIODRIVER=dummy.
bool OpenOutput();
void EnsureOutput();
void CloseOutput();
bool IsOutputOpen();

}  // namespace kivo::audio
