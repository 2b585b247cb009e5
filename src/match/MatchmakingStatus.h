#pragma once

#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace kivo {

// MatchmakingStatus's tuning values; a scene reads them from its tuning file's "MatchmakingStatus"
// section.
struct MatchmakingStatusSettings {
    float minMatchmakingDuration = 5;
    float maxMatchmakingDuration = 10;

    template <typename Fields>
    void Describe(Fields& field) {
        field("minMatchmakingDuration", minMatchmakingDuration);
        field("maxMatchmakingDuration", maxMatchmakingDuration);
    }
};

// The simulated search for other players before a race: counts the found
// players up to the number of racers on the course at random moments over a
// random duration, then calls onMatchMakingFinished once.
class MatchmakingStatus : public Component {
  public:
    MatchmakingStatusSettings settings;
    Ref<ui::Text> matchmakingStatusText;
    ui::UiEvent<> onMatchMakingFinished;

    // Starts a new search, cancelling one that is running.
    void StartMatchmaking();

  private:
    Routine Search(float duration, std::vector<float> connectionTimes, int total);
    void Show(int found, int total);

    Coroutine search_;
};

}  // namespace kivo
