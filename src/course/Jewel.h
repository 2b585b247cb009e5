#pragma once

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Ref.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

// A collectable jewel: the player's runner entering its volume collects it
// (bots never do), which pays through JewelEvent::Collected.
class Jewel final : public Component {
  public:
    Ref<ParticleSystem> collectJewelEffect;
    Ref<ParticleSystem> baseEffect;
    // The visible model; its volume goes with it when it is hidden.
    Ref<GameObject> view;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kivo
