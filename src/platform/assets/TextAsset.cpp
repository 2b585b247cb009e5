#include "platform/assets/TextAsset.h"

#include <fstream>
#include <sstream>

#include "platform/assets/AssetError.h"

namespace kivo {

TextAsset TextAsset::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw AssetError(file.string(), "", "cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return TextAsset{file.stem().string(), text.str(), file.string()};
}

}  // namespace kivo
