/*
 * Checks a nickname list and hands its names out one by one. LoadList passes a file through
 * Validate, which walks the text line by line, decodes each line with NextCodePoint and throws an
 * AssetError at the first fault. Awake parses and shuffles nicknamesDB, and GetRandomNickName
 * steps through the result, so Awake has to run first.
 */
#include "match/NicknamesManager.h"

#include <fmt/format.h>
#include "course/IListExtensions.h"
#include "match/TextParser.h"

#include <optional>
#include <string_view>

#include "platform/assets/AssetError.h"
#include "platform/base/Log.h"

namespace kivo {

namespace {

// The code point at text[i], advancing i past it; nullopt for bytes that are
// not UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (length == 0 || i + length > text.size()) {
        return std::nullopt;
    }
    // The shifted mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for
    // 4. The bytes C3 A9 give 3, then 3 << 6 | 0x29, which is U+00E9.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length: the smallest value that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused as overlong.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    i += length;
    return cp;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

void NicknamesManager::Validate(const TextAsset& list) {
    const std::string file = list.source.empty() ? list.name : list.source;
    size_t names = 0;
    size_t lineNumber = 0;
    std::string_view rest = list.text;
    while (!rest.empty() || lineNumber == 0) {
        ++lineNumber;
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // A file with CRLF line ends leaves a carriage return here, which IsControl would
        // otherwise refuse.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string where = fmt::format("line {}", lineNumber);
        // Counts code points, not bytes, so a two-byte letter costs one against the limit.
        size_t characters = 0;
        for (size_t i = 0; i < line.size(); ++characters) {
            const size_t at = i;
            std::optional<char32_t> cp = NextCodePoint(line, i);
            if (!cp) {
                throw AssetError(file, where, fmt::format("not UTF-8 text (byte {})", at + 1));
            }
            if (IsControl(*cp)) {
                throw AssetError(file, where,
                                 fmt::format("a control character (U+{:04X}) in a name",
                                             static_cast<uint32_t>(*cp)));
            }
        }
        if (characters > kMaxNicknameLength) {
            throw AssetError(file, where,
                             fmt::format("a name of {} characters, above the limit of {}",
                                         characters, kMaxNicknameLength));
        }
        // Empty lines pass uncounted: the first test keeps names from being incremented for them.
        if (characters > 0 && ++names > kMaxNicknames) {
            throw AssetError(file, where,
                             fmt::format("more than the limit of {} names", kMaxNicknames));
        }
    }
    if (names == 0) {
        throw AssetError(file, "", "no names");
    }
}

TextAsset NicknamesManager::LoadList(const std::filesystem::path& file) {
    TextAsset list = TextAsset::Load(file);
    Validate(list);
    return list;
}

void NicknamesManager::Awake() {
    nicknames = TextParser::parseTextAsset(nicknamesDB);
    // Validate lets empty lines through, so empty entries are dropped before one can be handed out
    // as a name.
    std::erase_if(nicknames, [](const std::string& name) { return name.empty(); });
    IListExtensions::Shuffle(nicknames);
}

std::string NicknamesManager::GetRandomNickName() {
    ++currentNick;
    if (nicknames.empty()) {
        Log::Error("NicknamesManager has no nicknames");
        return "";
    }
    // After the last entry the modulo starts over in the same order, so an entry comes back only
    // once the others have been used.
    return nicknames[static_cast<size_t>(currentNick) % nicknames.size()];
}

}  // namespace kivo
