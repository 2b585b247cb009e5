#pragma once

// The folder that holds everything the game keeps on this machine (the
// preferences database, analytics log, screenshots).

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace kivo {

// No data folder can be found or created.
class DataFolderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Where a data folder can come from, in order of precedence. Empty texts count
// as unset.
struct DataFolderSources {
    std::optional<std::string> option;       // --data-dir
    std::optional<std::string> kivoDataDir;  // KIVO_DATA_DIR
    std::optional<std::string> xdgDataHome;  // XDG_DATA_HOME; ignored unless absolute
    std::optional<std::string> home;         // HOME
    // The platform's own folder for the game (SDL's preferred path): a phone's
    // app storage; on Linux the folder the two rules above give. Ignored
    // unless absolute.
    std::optional<std::string> platform = std::nullopt;
};

class DataFolder {
  public:
    // The sources of this process: the given option, the environment and,
    // when neither option nor KIVO_DATA_DIR is set, the platform's folder.
    // Asking the platform creates its folder, so a reader that changes
    // nothing passes `askPlatform` false (on Linux the XDG rule gives the same
    // folder); it is not asked either when XDG_DATA_HOME is empty or relative,
    // which SDL would take as it stands.
    static DataFolderSources FromEnvironment(std::optional<std::string> option,
                                             bool askPlatform = true);

    // --data-dir, else KIVO_DATA_DIR, else the platform's folder, else
    // $XDG_DATA_HOME/kivo, else $HOME/.local/share/kivo. Throws
    // DataFolderError when none is set.
    static std::filesystem::path Resolve(const DataFolderSources& sources);

    // Resolve() for a reader that changes nothing: the folder when it exists,
    // nullopt when it does not; throws DataFolderError when the path is there
    // but is not a folder.
    static std::optional<std::filesystem::path> ResolveExisting(const DataFolderSources& sources);

    // Creates `folder` and its parents when missing. Throws DataFolderError
    // saying which folder and why when it cannot be created or is not a folder.
    static void Create(const std::filesystem::path& folder);

    // Resolve() then Create(): the folder, ready to use. It becomes the
    // process's data folder (Current()).
    static std::filesystem::path Prepare(const DataFolderSources& sources);

    // The folder last prepared by Prepare(); empty before that.
    static const std::filesystem::path& Current();
};

}  // namespace kivo
