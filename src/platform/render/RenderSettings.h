#pragma once

#include "platform/object/Scene.h"
#include "platform/ui/Color.h"

namespace kivo {

// The look of a scene's surroundings: the sky gradient, the ambient light from
// sky and ground, and the distance fog (which fades into the horizon colour).
// One per scene: RenderSettings::Of(scene).
class RenderSettings : public SceneSystem {
  public:
    explicit RenderSettings(Scene&) {}

    static RenderSettings& Of(Scene& scene) { return scene.GetSystem<RenderSettings>(); }

    // Sky, from straight up through the horizon to straight down.
    Color skyTop = Color::FromHex(0x7ec4ff);
    Color skyHorizon = Color::FromHex(0xfde9f0);
    Color skyBottom = Color::FromHex(0xc9dcff);
    float sunGlow = 0.35f;  // brightness of the haze around the sun

    // Ambient light by surface direction: up, sideways, down.
    Color ambientSky = Color::FromHex(0xbcd6ff);
    Color ambientEquator = Color::FromHex(0xf4dfe6);
    Color ambientGround = Color::FromHex(0xc8b8b0);
    float ambientIntensity = 0.55f;

    Color rimColor = Color::FromHex(0xffffff);

    bool fog = true;
    Color fogColor = Color::FromHex(0xfde9f0);
    float fogStart = 45;
    float fogEnd = 220;
};

}  // namespace kivo
