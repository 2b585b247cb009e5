#pragma once

#include <filesystem>
#include <string_view>

namespace kivo {

// Where the authored content lives: the folder named by the environment
// variable KIVO_ASSETS_DIR when set, else the folder the build was made with.
class Assets {
  public:
    static std::filesystem::path Root();
    // A file or folder under the root, e.g. Path("course/catalogue.json").
    static std::filesystem::path Path(std::string_view relative);
};

}  // namespace kivo
