#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/ui/Color.h"

namespace kivo {

// The sun: a directional light shining along its transform's forward, with a
// soft shadow map around the camera's view.
class Light : public Component {
  public:
    Color color = Color(1.0f, 0.97f, 0.92f);
    float intensity = 0.7f;
    bool shadows = true;
    float shadowStrength = 0.65f;  // 0 no shadow, 1 black shadow
    float shadowDistance = 70;     // how far from the camera shadows reach
    // How far along the light a caster's shadow may fall: casters whose box,
    // swept that far, stays out of the view cast nothing that shows.
    float shadowReach = 20;

    // The way the light travels (its transform's forward).
    Vector3 direction() const;

    // The first enabled light of the running scene, or null.
    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;
};

}  // namespace kivo
