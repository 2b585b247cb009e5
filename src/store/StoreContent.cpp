/*
 * Reads the store's JSON into a StoreContent and copies it onto a StoreController. Load reads the
 * text and Parse checks it while building the groups, then checks what spans several groups or
 * lists, such as thresholds against level characters. The first fault ends the parse, so a caller
 * gets complete content or none. ApplyTo belongs before the controller's Awake, which already uses
 * the default character, the groups and the thresholds.
 */
#include "store/StoreContent.h"

#include <fmt/format.h>

#include <map>

#include "platform/assets/Assets.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Enum.h"
#include "store/StoreController.h"

namespace kivo {

namespace {

// Reads a string and matches it to a value name of E; `what` only words the fault. The dereference
// at the end relies on Fail not returning.
template <typename E>
E ReadEnum(const JsonReader& value, const char* what) {
    const std::string name = value.String();
    std::optional<E> parsed = EnumParse<E>(name);
    if (!parsed) {
        value.Fail(fmt::format("unknown {} \"{}\"", what, name));
    }
    return *parsed;
}

// Keeps the entries in file order, since GetPriceFromList and the level thresholds go by index. An
// entry equal to `minimum` passes. An empty list is refused because GetPriceFromList falls back to
// the last entry and throws without one.
std::vector<int> ReadList(const JsonReader& root, const char* key, int minimum) {
    const JsonReader list = root[key];
    std::vector<int> values;
    for (const JsonReader& item : list.Items()) {
        const int v = item.Int();
        if (v < minimum) {
            item.Fail(fmt::format("{} is below {}", v, minimum));
        }
        values.push_back(v);
    }
    if (values.empty()) {
        list.Fail("is empty (its last entry is always a possible result)");
    }
    return values;
}

std::array<float, 4> ReadColor(const JsonReader& value) {
    const std::vector<JsonReader> items = value.Items();
    // Checked before the loop, which indexes four items without looking at the size.
    if (items.size() != 4) {
        value.Fail(
            fmt::format("expected 4 numbers (red, green, blue, alpha), found {}", items.size()));
    }
    std::array<float, 4> color{};
    for (size_t i = 0; i < 4; ++i) {
        color[i] = items[i].Chance();
    }
    return color;
}

}  // namespace

StoreContent StoreContent::Parse(const std::string& text, const std::string& file) {
    const nlohmann::json doc = JsonReader::Parse(text, file);
    const JsonReader root(doc, file);
    root.AllowOnly({"defaultCharacterType", "storeGroupDatas", "characterForCoinsPriceProgression",
                    "characterForLevelPriceProgression", "coinsForAdsProgression",
                    "progressForAdsProgression"});
    StoreContent content;

    const JsonReader groups = root["storeGroupDatas"];
    // Where each character was first listed, for the fault of a second slot.
    std::map<CharacterType, std::string> listedAt;
    // Path of the first group that does not open by coins; empty until one is met, which is how
    // the loop knows that coin groups may still come.
    std::string firstLevelGroup;
    int coinGroups = 0;
    size_t levelCharacters = 0;
    for (const JsonReader& g : groups.Items()) {
        g.AllowOnly({"groupName", "groupColor", "characterDatas", "openMethod"});
        StoreGroupData group;
        group.groupName = g["groupName"].String();
        group.groupColor = ReadColor(g["groupColor"]);
        const JsonReader method = g["openMethod"];
        group.openMethod = ReadEnum<OpenMethod>(method, "open method");
        if (group.openMethod == OpenMethod::Coins) {
            if (!firstLevelGroup.empty()) {
                method.Fail("a coin group after the level group " + firstLevelGroup +
                            " (coin groups come first)");
            }
            ++coinGroups;
        } else if (firstLevelGroup.empty()) {
            firstLevelGroup = g.path();
        }
        for (const JsonReader& d : g["characterDatas"].Items()) {
            d.AllowOnly({"type", "icon"});
            const JsonReader type = d["type"];
            CharacterData data;
            data.type = ReadEnum<CharacterType>(type, "character");
            // An empty slot skips the duplicate check, so NONE may appear many times, and it is
            // still added to the group below so that the slots after it keep their places.
            if (data.type == CharacterType::NONE) {
                if (d.Has("icon")) {
                    d["icon"].Fail("an empty slot has no icon");
                }
            } else {
                // emplace leaves an existing entry as it is, so on a repeat it->second is still
                // the path of the first listing.
                auto [it, first] = listedAt.emplace(data.type, type.path());
                if (!first) {
                    type.Fail(fmt::format("{} is listed twice (first at {})", EnumName(data.type),
                                          it->second));
                }
                const JsonReader icon = d["icon"];
                data.icon = icon.String();
                if (data.icon.empty()) {
                    icon.Fail("empty icon name");
                }
                // Only these characters use up a threshold; the count is compared with the
                // threshold list further down.
                if (group.openMethod == OpenMethod::Levels) {
                    ++levelCharacters;
                }
            }
            group.characterDatas.push_back(std::move(data));
        }
        content.storeGroupDatas.push_back(std::move(group));
    }
    if (coinGroups != kCoinGroups) {
        groups.Fail(fmt::format("expected {} coin groups (the store's first pages), found {}",
                                kCoinGroups, coinGroups));
    }
    // StoreController::GetCurrentCharacterProgress throws when no character opens by levels, and
    // showing the store calls it.
    if (levelCharacters == 0) {
        groups.Fail("no character opens by levels");
    }

    const JsonReader defaultType = root["defaultCharacterType"];
    content.defaultCharacterType = ReadEnum<CharacterType>(defaultType, "character");
    // listedAt never holds NONE, so this also refuses NONE as the default character.
    if (!listedAt.count(content.defaultCharacterType)) {
        defaultType.Fail(EnumName(content.defaultCharacterType) + " is in no store group");
    }

    // Prices may be 0, but a level threshold starts at 1: the first one is also the divisor of the
    // first character's progress.
    content.characterForCoinsPriceProgression =
        ReadList(root, "characterForCoinsPriceProgression", 0);
    content.characterForLevelPriceProgression =
        ReadList(root, "characterForLevelPriceProgression", 1);
    content.coinsForAdsProgression = ReadList(root, "coinsForAdsProgression", 0);
    content.progressForAdsProgression = ReadList(root, "progressForAdsProgression", 0);

    const std::vector<int>& thresholds = content.characterForLevelPriceProgression;
    const JsonReader thresholdList = root["characterForLevelPriceProgression"];
    // Spare thresholds are allowed; too few would make StoreController::Awake throw.
    if (thresholds.size() < levelCharacters) {
        thresholdList.Fail(fmt::format("{} thresholds for {} characters that open by levels",
                                       thresholds.size(), levelCharacters));
    }
    const std::vector<JsonReader> items = thresholdList.Items();
    // Strictly rising, because the controller stops at the first threshold not yet reached. With
    // 3, 5, 5 the fault lands on the third entry: its character would open together with the
    // second and never be the one in progress.
    for (size_t i = 1; i < thresholds.size(); ++i) {
        if (thresholds[i] <= thresholds[i - 1]) {
            items[i].Fail(fmt::format("{} is not above the threshold before it ({})", thresholds[i],
                                      thresholds[i - 1]));
        }
    }
    return content;
}

// The path goes along as text so that faults can name the file.
StoreContent StoreContent::Load(const std::filesystem::path& file) {
    return Parse(TextAsset::Load(file).text, file.string());
}

std::filesystem::path StoreContent::DefaultFile() {
    return Assets::Path("store.json");
}

// Replaces all six authored fields together, as the groups and the thresholds have to match each
// other. It stores no flags and raises no event.
void StoreContent::ApplyTo(StoreController& store) const {
    store.defaultCharacterType = defaultCharacterType;
    store.SetStoreGroupDatas(storeGroupDatas);
    store.characterForCoinsPriceProgression = characterForCoinsPriceProgression;
    store.characterForLevelPriceProgression = characterForLevelPriceProgression;
    store.coinsForAdsProgression = coinsForAdsProgression;
    store.progressForAdsProgression = progressForAdsProgression;
}

}  // namespace kivo
