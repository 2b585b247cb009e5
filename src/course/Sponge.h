#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/ParticleSystem.h"

namespace kivo {

// A soft block that runners shove aside; it plays its effect when something
// enters (and, when asked, leaves) its volume.
class Sponge : public Component {
  public:
    bool shouldPlayEffectOnEnter = true;
    bool shouldPlayEffectOnExit = false;
    Ref<ParticleSystem> interactionEffect;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace kivo
