#pragma once

#include <filesystem>
#include <string>

namespace kivo {

// A text file shipped with the game, read whole.
struct TextAsset {
    std::string name;
    std::string text;
    // Where the text came from, for messages; empty for text made in code.
    std::string source = {};

    // Reads `file`; throws AssetError naming the file when it cannot be read.
    static TextAsset Load(const std::filesystem::path& file);
};

}  // namespace kivo
