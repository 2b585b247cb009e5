/*
 * Draws one connection time per racer up front, then lets a coroutine replay them against a
 * countdown until all are found or the time is up; either way it ends in onMatchMakingFinished.
 */
#include "match/MatchmakingStatus.h"

#include <algorithm>

#include "match/GameManager.h"
#include "platform/base/Format.h"
#include "platform/base/Random.h"
#include "platform/time/Time.h"

namespace kivo {

void MatchmakingStatus::StartMatchmaking() {
    // Stopping the old search keeps its finish event from arriving on top of the new one's.
    StopCoroutine(search_);
    search_ = {};
    GameManager* manager = GameManager::Instance();
    const int total = manager ? manager->GetAllCharactersInRunCount() : 0;
    Show(0, total);
    const float duration =
        Random::Range(settings.minMatchmakingDuration, settings.maxMatchmakingDuration);
    std::vector<float> connectionTimes;
    connectionTimes.reserve(static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) {
        connectionTimes.push_back(Random::Range(0.0f, duration));
    }
    // Search looks only at the entry at index found, so a late time placed ahead of earlier ones
    // would hold them back.
    std::sort(connectionTimes.begin(), connectionTimes.end());
    search_ = StartCoroutine(Search(duration, std::move(connectionTimes), total));
}

Routine MatchmakingStatus::Search(float duration, std::vector<float> connectionTimes, int total) {
    float countdown = duration;
    int found = 0;
    while (countdown > 0) {
        countdown -= Time::deltaTime();
        // At most one player is found per frame.
        if (found < total && connectionTimes[static_cast<size_t>(found)] < duration - countdown) {
            ++found;
        }
        Show(found, total);
        // With a total of 0 this ends the search on its first pass, without waiting out the
        // duration.
        if (found >= total) {
            break;
        }
        co_await WaitForEndOfFrame{};
    }
    onMatchMakingFinished.Invoke();
}

void MatchmakingStatus::Show(int found, int total) {
    if (ui::Text* label = matchmakingStatusText.get()) {
        label->text = Format("{0} / {1}", found, total);
    }
}

}  // namespace kivo
