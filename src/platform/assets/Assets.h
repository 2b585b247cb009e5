#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Where the authored content can come from, in order of precedence. Empty
// texts and paths count as unset.
struct AssetSources {
    std::optional<std::string> assetsDir;               // KIVO_ASSETS_DIR, taken as it stands
    std::optional<std::filesystem::path> programDir;    // the folder of the running executable
    std::optional<std::filesystem::path> buildTreeDir;  // the checkout the build was made from
};

// No folder holds the authored content.
class AssetsFolderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where the authored content lives: the folder named by KIVO_ASSETS_DIR when
// set; else the first of assets/ beside the executable, ../share/kivo/assets
// from it (an installed game) and the checkout the build was made from that
// holds the content (tuning.json).
class Assets {
  public:
    // The sources of this process.
    static AssetSources FromEnvironment();
    // The folders looked at, in order.
    static std::vector<std::filesystem::path> Candidates(const AssetSources& sources);
    // KIVO_ASSETS_DIR when set, else the first candidate that holds the
    // content. Throws AssetsFolderError naming every folder looked at when none does.
    static std::filesystem::path Resolve(const AssetSources& sources);

    static std::filesystem::path Root();
    // A file or folder under the root, e.g. Path("course/catalogue.json").
    static std::filesystem::path Path(std::string_view relative);
};

}  // namespace kivo
