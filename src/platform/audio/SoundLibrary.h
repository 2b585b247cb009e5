#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace kivo {

// The game's sounds and its music, synthesised on first use (mono, 44.1 kHz,
// peaks at 0.8).
class SoundLibrary {
  public:
    // A jewel collected: two rising chimes.
    static const AudioClip& Coin();
    // A runner hitting an obstacle or another runner: a dull thump.
    static const AudioClip& Hit();
    // A runner shoving a soft loose piece aside (a sponge): a short muffled puff.
    static const AudioClip& Squish();
    // A fall off the course: a falling whistle.
    static const AudioClip& Fall();
    // The finishing table reached: a rising arpeggio.
    static const AudioClip& Finish();
    // An interface tap: a short click.
    static const AudioClip& Button();
    // A countdown step, and the start.
    static const AudioClip& CountdownBeep();
    static const AudioClip& CountdownGo();
    // The gift box springing open: a rising whoosh into a sparkle of bells.
    static const AudioClip& GiftOpen();
    // A new character revealed: a bright fanfare that rings out on a chord.
    static const AudioClip& NewCharacter();

    // The short sounds above.
    static std::vector<const AudioClip*> All();

    // The music bed: a sixteen-second loop that joins without a seam, made
    // once and shared by every source that plays it.
    static const std::shared_ptr<const AudioClip>& Music();
    // Starts making the music bed on a thread of its own, so that Music()
    // later finds it made (kivo play asks before it opens the window).
    static void PrepareMusic();
};

}  // namespace kivo
