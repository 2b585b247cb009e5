/*
 * Reads a whole file into an asset named by the file's stem ("texts/intro.txt" becomes "intro"),
 * or throws.
 */
#include "platform/assets/TextAsset.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/AssetFile.h"

namespace kivo {

TextAsset TextAsset::Load(const std::filesystem::path& file) {
    std::string text;
    if (!ReadAssetFile(file, &text)) {
        throw AssetError(file.string(), "", "cannot be read");
    }
    return TextAsset{file.stem().string(), std::move(text), file.string()};
}

}  // namespace kivo
