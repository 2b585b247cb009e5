#pragma once

#include "platform/object/Component.h"

namespace kivo {

// A course piece's particle effect, as the pieces drive it: played and
// stopped. It keeps what was asked of it so a headless run can see it; the
// renderer's particle system takes its place once that is part of the game.
class PieceEffect : public Component {
  public:
    void Play() {
        isPlaying_ = true;
        ++playCount_;
    }
    void Stop() { isPlaying_ = false; }
    bool isPlaying() const { return isPlaying_; }
    int playCount() const { return playCount_; }

  private:
    bool isPlaying_ = false;
    int playCount_ = 0;
};

}  // namespace kivo
