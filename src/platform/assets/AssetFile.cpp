#include "platform/assets/AssetFile.h"

#include <SDL.h>

namespace kivo {

bool ReadAssetFile(const std::filesystem::path& file, std::string* bytes, std::string* why) {
    SDL_RWops* in = SDL_RWFromFile(file.c_str(), "rb");
    if (!in) {
        if (why) {
            *why = SDL_GetError();
        }
        return false;
    }
    bytes->clear();
    const Sint64 size = SDL_RWsize(in);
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

}  // namespace kivo
