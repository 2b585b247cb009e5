/*
 * Puts a sun and a flat ground into a scene and resets its render settings, so that a developer
 * scene only has to add its own subject.
 */
#include "app/DevStage.h"

#include "platform/object/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

namespace kivo::app {

void DressDevStage(Scene& scene, const Vector3& sunAngles, const Color& floorColor, float size,
                   const Vector3& floor) {
    RenderSettings::Of(scene) = RenderSettings(scene);
    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles(sunAngles);
    sun.AddComponent<Light>();
    Material matte = Material::Lit(floorColor);
    // Rim and gloss are zeroed so that the floor shows as plain matte colour.
    matte.rim = 0;
    matte.gloss = 0;
    GameObject& ground = scene.CreateGameObject("Floor");
    ground.transform().SetPosition(floor);
    ground.AddComponent<MeshRenderer>(MeshDesc{MeshShape::Plane, {size, 0, size}, 0, 0}, matte);
}

}  // namespace kivo::app
