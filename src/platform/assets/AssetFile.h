#pragma once

#include <filesystem>
#include <string>

namespace kivo {

// Reads a whole file of the game's content into *bytes through SDL_RWops, as
// a phone reads its packaged assets (there a relative path is looked up in the
// app's asset folder). Returns false, with *why when given, when it cannot be
// read. Every content loader reads through here.
bool ReadAssetFile(const std::filesystem::path& file, std::string* bytes,
                   std::string* why = nullptr);

}  // namespace kivo
