#pragma once

namespace kivo {
class Scene;
}

namespace kivo::app {

// The game scene with the store open, for looking at it (`kivo screenshot
// --scene Store`, or Store/<page> for one page). On a level page the
// character in progress is tapped, so the large view shows its progress.
inline constexpr const char* kStoreScene = "Store";

// `page` < 0 keeps the page of the selected character.
void BuildStoreScene(Scene& scene, int page);

}  // namespace kivo::app
