#pragma once

namespace kivo {
class Scene;
}

namespace kivo::app {

// The seventeen runner skins in two rows facing the camera, for looking at the
// content (`kivo screenshot --scene Skins`). `state` names the animation
// state they show: Idle, Run, Win or Opening.
inline constexpr const char* kSkinsScene = "Skins";

void BuildSkinsScene(Scene& scene, const char* state);

}  // namespace kivo::app
