/*
 * Loads character icons from picture files, drawing and storing the ones that are not there. Load
 * goes through the store's character types, derives each file name from the skin's content key,
 * and tries ReadPicture before it turns to the renderer. Both routes end in
 * CharacterIcons::Register, and a last pass over the folder deletes pictures whose names did not
 * come up.
 */
#include "store/CharacterIconFolder.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "characters/SkinCatalogue.h"
#include "platform/base/Enum.h"
#include "platform/base/Log.h"
#include "store/CharacterIcons.h"
#include "store/StoreController.h"

namespace kivo {

namespace fs = std::filesystem;

namespace {

// Changes when the way icons are drawn changes, so that old pictures go.
constexpr int kDrawingVersion = 1;
// One icon is a square of kSize pixels at four bytes each, with no header in the file.
constexpr size_t kBytes = static_cast<size_t>(CharacterIcons::kSize) * CharacterIcons::kSize * 4;

// The key is padded to 16 hexadecimal digits: 255 ends the name in "-00000000000000ff-v1.rgba". A
// changed key or version gives another name, so the old picture is no longer found.
std::string FileName(CharacterType type, uint64_t key) {
    return fmt::format("{}-{:016x}-v{}.rgba", EnumName(type), key, kDrawingVersion);
}

std::vector<uint8_t> ReadPicture(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {};
    }
    std::vector<uint8_t> rgba(kBytes);
    in.read(reinterpret_cast<char*>(rgba.data()), static_cast<std::streamsize>(kBytes));
    // Reading exactly kBytes does not reach the end-of-file mark, so peek is needed to notice
    // extra bytes.
    if (static_cast<size_t>(in.gcount()) != kBytes || in.peek() != EOF) {
        return {};  // cut short or too long: drawn again
    }
    return rgba;
}

// Written beside and renamed into place, so a reader never meets half a file.
bool WritePicture(const fs::path& file, const std::vector<uint8_t>& rgba) {
    fs::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(rgba.data()),
                  static_cast<std::streamsize>(rgba.size()));
        if (!out) {
            return false;
        }
    }
    // The block above has closed the stream, so its buffer is flushed before the file takes its
    // final name.
    std::error_code ec;
    fs::rename(part, file, ec);
    return !ec;
}

}  // namespace

CharacterIconFolder::CharacterIconFolder(fs::path folder) : folder_(std::move(folder)) {}

std::vector<ui::Sprite> CharacterIconFolder::Load(Renderer* renderer, const StoreController& store,
                                                  const SkinCatalogue& catalogue) {
    read_ = drawn_ = 0;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::set<std::string> current;
    std::vector<ui::Sprite> sprites;
    for (CharacterType type : StoreController::GetCharacterTypes()) {
        const std::string name = store.GetIconForCharacterType(type);
        if (name.empty()) {
            Log::Warning("The store has no icon name for {}", EnumName(type));
            continue;
        }
        const fs::path file = folder_ / FileName(type, catalogue.ContentKey(type));
        // Noted before the picture is read or drawn, so the clean-up below spares the name even
        // when this type yields no icon.
        current.insert(file.filename().string());
        std::vector<uint8_t> rgba = ReadPicture(file);
        if (!rgba.empty()) {
            ++read_;
        } else if (renderer) {
            rgba = CharacterIcons::Draw(*renderer, catalogue, type);
            // Draw returns an empty vector on failure, which this size check catches as well.
            if (rgba.size() != kBytes) {
                continue;
            }
            ++drawn_;
            // A failed write costs only the stored copy: the icon is still registered from memory,
            // and the next Load looks for the file again.
            if (!WritePicture(file, rgba)) {
                Log::Warning("Cannot keep the icon of {} in {}", EnumName(type), folder_.string());
            }
        } else {
            continue;
        }
        sprites.push_back(CharacterIcons::Register(name, std::move(rgba)));
    }
    // Pictures of skins as they no longer are.
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        // The extension test leaves other kinds of files in the folder alone.
        if (entry.path().extension() == ".rgba" &&
            !current.count(entry.path().filename().string())) {
            fs::remove(entry.path(), ec);
        }
    }
    return sprites;
}

}  // namespace kivo
