/*
 * Finds the folder that holds the game's content. FromEnvironment gathers the possible sources,
 * Candidates turns the program and build folders into an ordered list, and Resolve returns the
 * environment's folder or else the first candidate with the marker file. Root and Path repeat this
 * search on each call.
 */
#include "platform/assets/Assets.h"

#include <SDL.h>
#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

namespace kivo {

namespace fs = std::filesystem;

namespace {

// The file every content folder holds.
constexpr const char* kMarker = "tuning.json";

std::optional<fs::path> ProgramDir() {
    // The static makes SDL's answer, a failure included, last for the whole process.
    static const std::optional<fs::path> dir = []() -> std::optional<fs::path> {
        char* base = SDL_GetBasePath();
        if (!base) {
            return std::nullopt;
        }
        // The path copies the text before SDL's buffer is freed.
        fs::path path(base);
        SDL_free(base);
        return path;
    }();
    return dir;
}

bool HoldsContent(const fs::path& folder) {
    // The error code makes a folder that cannot be examined count as one without content instead
    // of throwing.
    std::error_code ec;
    return fs::is_regular_file(folder / kMarker, ec);
}

}  // namespace

AssetSources Assets::FromEnvironment() {
    AssetSources sources;
    if (const char* dir = std::getenv("KIVO_ASSETS_DIR")) {
        sources.assetsDir = dir;
    }
    sources.programDir = ProgramDir();
    sources.buildTreeDir = fs::path(KIVO_DEFAULT_ASSETS_DIR);
    return sources;
}

std::vector<fs::path> Assets::Candidates(const AssetSources& sources) {
    std::vector<fs::path> folders;
    if (sources.programDir && !sources.programDir->empty()) {
        const fs::path& dir = *sources.programDir;
        folders.push_back((dir / "assets").lexically_normal());
        // Normalising works on the text alone: /opt/kivo/bin/../share/kivo/assets becomes
        // /opt/kivo/share/kivo/assets.
        folders.push_back((dir / ".." / "share" / "kivo" / "assets").lexically_normal());
    }
    if (sources.buildTreeDir && !sources.buildTreeDir->empty()) {
        folders.push_back(*sources.buildTreeDir);
    }
    return folders;
}

fs::path Assets::Resolve(const AssetSources& sources) {
    // A folder named by the environment is returned without a look for the marker, so a wrong one
    // shows up only when a file is read.
    if (sources.assetsDir && !sources.assetsDir->empty()) {
        return fs::path(*sources.assetsDir);
    }
    const std::vector<fs::path> folders = Candidates(sources);
    std::string looked;
    for (const fs::path& folder : folders) {
        if (HoldsContent(folder)) {
            return folder;
        }
        looked += fmt::format("{}{}", looked.empty() ? "" : ", ", folder.string());
    }
    throw AssetsFolderError(fmt::format(
        "no game content found (looked for {} in {}); set KIVO_ASSETS_DIR to the assets folder",
        kMarker, looked.empty() ? "no folder" : looked));
}

fs::path Assets::Root() {
    return Resolve(FromEnvironment());
}

fs::path Assets::Path(std::string_view relative) {
    // An absolute argument replaces the root, as the path operator / defines.
    return Root() / fs::path(relative);
}

}  // namespace kivo
