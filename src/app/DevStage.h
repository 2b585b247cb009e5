#pragma once

#include "platform/base/Math.h"
#include "platform/ui/Color.h"

namespace kivo {
class Scene;
}

namespace kivo::app {

// The setting of the developer scenes: the default look, a sun shining from
// `sunAngles` (Euler degrees) and a matte floor plane `size` wide at `floor`.
void DressDevStage(Scene& scene, const Vector3& sunAngles, const Color& floorColor, float size,
                   const Vector3& floor);

}  // namespace kivo::app
