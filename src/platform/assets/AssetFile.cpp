/*
 * Opens, reads and lists content files. ListAssetFolder first tries the folder's index through
 * ReadAssetFile and walks the directory only when the index cannot be opened. Both ways share one
 * extension filter and end in a sorted list without repeats.
 */
#include "platform/assets/AssetFile.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

namespace kivo {

bool ReadAssetFile(const std::filesystem::path& file, std::string* bytes, std::string* why) {
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) {
        if (why) {
            *why = SDL_GetError();
        }
        return false;
    }
    // Cleared only once the file is open, so a failed open leaves *bytes as it was.
    bytes->clear();
    const Sint64 size = SDL_RWsize(in);
    // The size only reserves room; SDL gives a negative one when it is unknown, and the loop reads
    // until nothing more comes.
    if (size > 0) {
        bytes->reserve(static_cast<size_t>(size));
    }
    char chunk[16384];
    size_t n = 0;
    while ((n = SDL_RWread(in, chunk, 1, sizeof chunk)) > 0) {
        bytes->append(chunk, n);
    }
    SDL_RWclose(in);
    return true;
}

bool AssetFileExists(const std::filesystem::path& file) {
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) {
        return false;
    }
    SDL_RWclose(in);
    return true;
}

std::vector<std::string> ListAssetFolder(const std::filesystem::path& folder,
                                         const std::string& extension) {
    std::vector<std::string> names;
    const auto wanted = [&](const std::string& name) {
        // The name must be longer than the extension, so a bare .json is not taken.
        return name.size() > extension.size() &&
               name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
    };
    std::string index;
    if (ReadAssetFile(folder / kAssetIndexFile, &index)) {
        std::istringstream lines(index);
        std::string line;
        while (std::getline(lines, line)) {
            // getline leaves the \r of a CR LF pair on the line, which would make the extension
            // test fail.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
                line.pop_back();
            }
            // A name only, never a path out of the folder.
            if (wanted(line) && line.find('/') == std::string::npos &&
                line.find('\\') == std::string::npos) {
                names.push_back(line);
            }
        }
    } else {
        std::error_code error;
        // With the error code, a folder that cannot be opened gives no entries instead of an
        // exception.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && wanted(name)) {
                names.push_back(name);
            }
        }
    }
    // Directory order is unspecified and an index may repeat a name. unique removes only
    // neighbouring repeats, so the sort comes first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace kivo
