#pragma once

#include "platform/base/Color.h"
#include "platform/object/Scene.h"

namespace kivo {

// The look of a scene's surroundings: the sky gradient, the ambient light from
// sky and ground, and the distance fog (which fades into the horizon colour).
// One per scene: RenderSettings::Of(scene).
class RenderSettings : public SceneSystem {
  public:
    explicit RenderSettings(Scene&) {}

    static RenderSettings& Of(Scene& scene) { return scene.GetSystem<RenderSettings>(); }

    // Sky, from straight up through the horizon to straight down.
    Color skyTop = Color::Hex(0x7ec4ff);
    Color skyHorizon = Color::Hex(0xfde9f0);
    Color skyBottom = Color::Hex(0xc9dcff);
    float sunGlow = 0.35f;  // brightness of the haze around the sun

    // Ambient light by surface direction: up, sideways, down.
    Color ambientSky = Color::Hex(0xbcd6ff);
    Color ambientEquator = Color::Hex(0xf4dfe6);
    Color ambientGround = Color::Hex(0xc8b8b0);
    float ambientIntensity = 0.55f;

    Color rimColor = Color::Hex(0xffffff);

    bool fog = true;
    Color fogColor = Color::Hex(0xfde9f0);
    float fogStart = 45;
    float fogEnd = 220;
};

}  // namespace kivo
