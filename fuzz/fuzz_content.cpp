// The other content loaders on any text: the nickname list, the store's
// content and the characters' skins. The first byte picks the loader. Only
// AssetError may come out.

#include <cstddef>
#include <cstdint>
#include <string>

#include "characters/SkinCatalogue.h"
#include "match/NicknamesManager.h"
#include "match/TextParser.h"
#include "platform/assets/AssetError.h"
#include "store/StoreContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 3) {
            case 0: {
                kivo::TextAsset list{"nicknames", text, "nicknames.txt"};
                kivo::NicknamesManager::Validate(list);
                kivo::TextParser::parseTextAsset(list);
                break;
            }
            case 1:
                kivo::StoreContent::Parse(text, "store.json");
                break;
            default:
                kivo::SkinCatalogue::Parse(text, "characters.json");
                break;
        }
    } catch (const kivo::AssetError&) {
    }
    return 0;
}
