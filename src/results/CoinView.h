#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/Text.h"
#include "results/ICoinView.h"

namespace kivo {

class ParticleSystem;

// Shows the coin balance; a change replays its particles.
class CoinView : public Component, public ICoinView {
  public:
    Ref<ui::Text> coinsCountText;
    Ref<ParticleSystem> particles;

    void UpdateCoinsCoint(int count) override;
};

}  // namespace kivo
