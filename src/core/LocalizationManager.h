#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace kivo {

// One text of the table: a key and what the player reads for it.
struct LocalizationItem {
    std::string key;
    std::string value;
};

// A localization file: {"items": [{"key": ..., "value": ...}, ...]}.
struct LocalizationData {
    std::vector<LocalizationItem> items;

    // Reads `text` (the content of `file`). Throws AssetError naming the file
    // and the JSON path for a malformed file or a key given twice.
    static LocalizationData Parse(const std::string& text, const std::string& file);
};

// The table of interface texts, loaded once per run from a file shipped with
// the game and kept across scene loads. The first manager created is the
// instance; a later one destroys its object.
class LocalizationManager : public Component {
  public:
    // The only language file of the game.
    static constexpr const char* kFileName = "Localization/eng.json";

    std::string missingTextString = "Localized text not found";

    static LocalizationManager* instance() { return instance_.get(); }

    // Loads the table from `fileName` under the shipped content (once: a
    // loaded table is kept). Throws AssetError for a missing or malformed file
    // or a duplicate key, leaving the manager not ready.
    void LoadLocalizedText(const std::string& fileName);
    // Loads the table from a file anywhere (tests, other content folders).
    void LoadLocalizedTextFrom(const std::filesystem::path& file, const std::string& shownName);
    // The text of `key`, or missingTextString (a missing key is logged once).
    std::string GetLocalizedValue(const std::string& key);
    bool GetIsReady() const { return isReady_; }
    size_t size() const { return localizedText_.size(); }

    // The text of `key` from the instance; the key itself when there is no
    // loaded table (code that runs outside the game, such as tools).
    static std::string Text(const std::string& key);

    void Awake() override;
    void OnDestroy() override;

  private:
    static inline Ref<LocalizationManager> instance_;

    std::unordered_map<std::string, std::string> localizedText_;
    bool hasTable_ = false;
    bool isReady_ = false;
    std::set<std::string> reportedMissing_;
};

}  // namespace kivo
