#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

// The volume that ends the race: the player's runner completes the level
// here; every other runner reports that it crossed.
class FinishingTable final : public Component {
  public:
    Ref<ParticleSystem> finishingEffect1;
    Ref<ParticleSystem> finishingEffec2;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kivo
