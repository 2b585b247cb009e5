#include "results/ResultScreen.h"

namespace kivo {

void ResultScreen::SubscribeOnCollectReward(Listener listener) {
    if (listener) {
        collectListeners_.push_back(std::move(listener));
    }
}

void ResultScreen::NextLevel() {
    if (nextLevelListener_) {
        Listener listener = nextLevelListener_;
        listener();
    }
}

void ResultScreen::CollectClicked() {
    auto listeners = collectListeners_;
    for (auto& l : listeners) {
        l();
    }
}

}  // namespace kivo
