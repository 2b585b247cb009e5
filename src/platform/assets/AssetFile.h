#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kivo {

// Reads a whole file of the game's content into *bytes through SDL_RWops, as
// a phone reads its packaged assets (there a relative path is looked up in the
// app's asset folder). Returns false, with *why when given, when it cannot be
// read. Every content loader reads through here.
bool ReadAssetFile(const std::filesystem::path& file, std::string* bytes,
                   std::string* why = nullptr);

// Whether a content file can be opened (through SDL_RWops, as it is read).
bool AssetFileExists(const std::filesystem::path& file);

// The names of the files in a content folder that end in `extension`,
// sorted. A packaged asset folder cannot be listed, so a folder may carry an
// index, kAssetIndexFile (one file name per line); it then names the files
// and the folder is not listed. Without one, the folder is listed.
inline constexpr const char* kAssetIndexFile = "index.txt";
std::vector<std::string> ListAssetFolder(const std::filesystem::path& folder,
                                         const std::string& extension);

}  // namespace kivo
