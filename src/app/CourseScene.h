#pragma once

#include <string>

namespace kivo {
class Scene;
}

namespace kivo::app {

// One authored course block as the player sees it, from behind its entry, with
// a few runners at the entry for scale, for looking at the content
// (`kivo screenshot --scene Course/<block>`).
inline constexpr const char* kCourseScenePrefix = "Course/";

// Throws AssetError when the authored course holds no block `blockId`.
void BuildCourseScene(Scene& scene, const std::string& blockId);

}  // namespace kivo::app
