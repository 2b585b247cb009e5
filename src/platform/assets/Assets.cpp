#include "platform/assets/Assets.h"

#include <cstdlib>

namespace kivo {

std::filesystem::path Assets::Root() {
    if (const char* dir = std::getenv("KIVO_ASSETS_DIR"); dir && *dir) {
        return dir;
    }
    return KIVO_DEFAULT_ASSETS_DIR;
}

std::filesystem::path Assets::Path(std::string_view relative) {
    return Root() / std::filesystem::path(relative);
}

}  // namespace kivo
