/*
 * Picks the one folder the program keeps its data in, makes it and remembers it. FromEnvironment
 * gathers the candidates, Resolve ranks them without touching the disk, and Prepare creates the
 * winner and stores it for Current to return. ResolveExisting takes the same choice but only
 * looks, creating nothing. Failures are thrown as DataFolderError.
 */
#include "platform/prefs/DataFolder.h"

#include <SDL.h>
#include <fmt/format.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace kivo {

namespace fs = std::filesystem;

namespace {

// An unset variable gives nullopt and one set to nothing gives an empty string; the XDG test below
// depends on that difference.
std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

fs::path& CurrentFolder() {
    static fs::path folder;
    return folder;
}

bool IsSet(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

DataFolderSources DataFolder::FromEnvironment(std::optional<std::string> option, bool askPlatform) {
    DataFolderSources sources{std::move(option), Env("KIVO_DATA_DIR"), Env("XDG_DATA_HOME"),
                              Env("HOME")};
    const bool given = IsSet(sources.option) || IsSet(sources.kivoDataDir);
    const bool xdgUsable = !sources.xdgDataHome || (IsSet(sources.xdgDataHome) &&
                                                    fs::path(*sources.xdgDataHome).is_absolute());
    // SDL_GetPrefPath creates the folder it returns, so it is asked only when its answer can win.
    // An unset XDG_DATA_HOME is fine; an empty or relative one rules SDL out, and Resolve falls
    // back to HOME.
    if (askPlatform && !given && xdgUsable) {
        if (char* path = SDL_GetPrefPath("", "kivo")) {
            std::string folder = path;
            SDL_free(path);
            // SDL ends the path with a separator: "/data/kivo/" becomes "/data/kivo", while a lone
            // "/" stays.
            while (folder.size() > 1 && folder.back() == '/') {
                folder.pop_back();
            }
            sources.platform = folder;
        }
    }
    return sources;
}

fs::path DataFolder::Resolve(const DataFolderSources& sources) {
    // Taken as given, like KIVO_DATA_DIR: a relative path is accepted from these two, but not from
    // the platform or XDG_DATA_HOME.
    if (IsSet(sources.option)) {
        return fs::path(*sources.option);
    }
    if (IsSet(sources.kivoDataDir)) {
        return fs::path(*sources.kivoDataDir);
    }
    if (IsSet(sources.platform) && fs::path(*sources.platform).is_absolute()) {
        return fs::path(*sources.platform);
    }
    // A relative XDG_DATA_HOME is invalid and is ignored.
    if (IsSet(sources.xdgDataHome) && fs::path(*sources.xdgDataHome).is_absolute()) {
        return fs::path(*sources.xdgDataHome) / "kivo";
    }
    if (IsSet(sources.home)) {
        return fs::path(*sources.home) / ".local" / "share" / "kivo";
    }
    throw DataFolderError("no data folder: HOME is not set; use --data-dir or KIVO_DATA_DIR");
}

std::optional<fs::path> DataFolder::ResolveExisting(const DataFolderSources& sources) {
    fs::path folder = Resolve(sources);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        // Only ENOENT means there is no folder yet; other failures, such as a parent that denies
        // access, throw.
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw DataFolderError(fmt::format("cannot read data folder {}: {}", folder.string(),
                                          std::generic_category().message(errno)));
    }
    if (!S_ISDIR(info.st_mode)) {
        throw DataFolderError(
            fmt::format("data folder {} exists and is not a folder", folder.string()));
    }
    return folder;
}

void DataFolder::Create(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        throw DataFolderError(
            fmt::format("cannot create data folder {}: {}", folder.string(), ec.message()));
    }
    if (!fs::is_directory(folder, ec)) {
        throw DataFolderError(
            fmt::format("data folder {} exists and is not a folder", folder.string()));
    }
}

fs::path DataFolder::Prepare(const DataFolderSources& sources) {
    fs::path folder = Resolve(sources);
    Create(folder);
    // Set after Create, so a throw leaves the earlier folder in place.
    CurrentFolder() = folder;
    return folder;
}

const fs::path& DataFolder::Current() {
    return CurrentFolder();
}

}  // namespace kivo
