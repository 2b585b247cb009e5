#pragma once

#include "course/PieceEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

// The volume that ends the race: the player's runner completes the level
// here; every other runner reports that it crossed.
class FinishingTable : public Component {
  public:
    Ref<PieceEffect> finishingEffect1;
    Ref<PieceEffect> finishingEffec2;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace kivo
