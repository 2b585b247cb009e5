#include "course/CourseLook.h"

#include "platform/object/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace kivo {

void DressRaceStage(Scene& scene) {
    RenderSettings& look = RenderSettings::Of(scene);
    look = RenderSettings(scene);
    // The camera trails about 13 units behind the runner: the fog starts past
    // the next 40 units of course and is full only at the horizon.
    look.fogStart = 70;
    look.fogEnd = 320;

    // High and a little ahead of the runners, to their right: shadows fall
    // back towards the camera and to the left, under and beside what casts them.
    GameObject& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({58, 200, 0});
    Light& light = sun.AddComponent<Light>();
    light.intensity = 0.75f;
    light.shadowStrength = 0.6f;
    light.shadowDistance = 75;
}

}  // namespace kivo
