#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/TextAsset.h"
#include "platform/object/Component.h"

namespace kivo {

// Player-like names for the bots' name tags, handed out in a shuffled rotation
// that continues across levels for the whole run of the application.
class NicknamesManager : public Component {
  public:
    // Bounds of the list: each name is shown on a name tag.
    static constexpr size_t kMaxNicknameLength = 24;  // characters (code points)
    static constexpr size_t kMaxNicknames = 10000;

    // One name per line.
    TextAsset nicknamesDB;
    // The non-empty lines of nicknamesDB, shuffled at creation.
    std::vector<std::string> nicknames;
    static inline int currentNick = 0;

    // The next name of the rotation; empty (with an error logged) when the
    // list holds no name.
    std::string GetRandomNickName();

    // Checks a name list: UTF-8 text whose lines hold no control characters,
    // each name at most kMaxNicknameLength characters, at least one name and
    // at most kMaxNicknames. Throws AssetError naming the file and line.
    static void Validate(const TextAsset& list);
    // TextAsset::Load, then Validate().
    static TextAsset LoadList(const std::filesystem::path& file);

    void Awake() override;
};

}  // namespace kivo
