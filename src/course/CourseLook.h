#pragma once

namespace kivo {

class Scene;

// The race's light and air: the sun with its soft shadows, the sky, the
// ambient light and a fog that softens the horizon but leaves the stretch of
// course ahead of the runner clear.
void DressRaceStage(Scene& scene);

}  // namespace kivo
