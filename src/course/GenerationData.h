#pragma once

#include "platform/object/ObjectTemplate.h"

namespace kivo {

// One kind of scenery object and how it is spaced.
struct GenerationData {
    const ObjectTemplate* spawnableObject = nullptr;
    // Distance along the target's forward direction from this object to the next.
    float requiredDistanceToNext = 0;
    // Largest sideways shift, either side.
    float maxSideOffset = 0;

    bool IsValid() const { return spawnableObject != nullptr; }
    bool operator==(const GenerationData&) const = default;
};

}  // namespace kivo
