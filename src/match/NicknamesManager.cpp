#include "match/NicknamesManager.h"

#include "course/IListExtensions.h"
#include "match/TextParser.h"
#include "platform/base/Log.h"

namespace kivo {

void NicknamesManager::Awake() {
    nicknames = TextParser::parseTextAsset(nicknamesDB);
    std::erase_if(nicknames, [](const std::string& name) { return name.empty(); });
    IListExtensions::Shuffle(nicknames);
}

std::string NicknamesManager::GetRandomNickName() {
    ++currentNick;
    if (nicknames.empty()) {
        Log::Error("NicknamesManager has no nicknames");
        return "";
    }
    return nicknames[static_cast<size_t>(currentNick) % nicknames.size()];
}

}  // namespace kivo
