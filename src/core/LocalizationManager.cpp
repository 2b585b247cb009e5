/*
 * Loads a JSON table of texts into a map and answers lookups from it through one shared manager.
 * Awake claims the shared instance, a load fills the map and then marks it ready, and Text reads
 * through the instance. Until a load has succeeded, Text hands back the key itself.
 */
#include "core/LocalizationManager.h"

#include "platform/assets/AssetError.h"
#include "platform/assets/Assets.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/TextAsset.h"
#include "platform/base/Log.h"
#include "platform/object/GameObject.h"
#include "platform/object/Scene.h"

namespace kivo {

LocalizationData LocalizationData::Parse(const std::string& text, const std::string& file) {
    const nlohmann::json document = JsonReader::Parse(text, file);
    const JsonReader root(document, file);
    root.AllowOnly({"items"});
    LocalizationData data;
    std::set<std::string> keys;
    for (const JsonReader& item : root["items"].Items()) {
        item.AllowOnly({"key", "value"});
        LocalizationItem entry{item["key"].String(), item["value"].String()};
        // insert reports false for a key already seen, so the error points at the second entry,
        // not the first.
        if (!keys.insert(entry.key).second) {
            item["key"].Fail("the key \"" + entry.key + "\" is given twice");
        }
        data.items.push_back(std::move(entry));
    }
    return data;
}

void LocalizationManager::Awake() {
    if (!instance_) {
        instance_ = this;
    } else if (instance_.get() != this) {
        scene().Destroy(&gameObject());
    }
    scene().DontDestroyOnLoad(gameObject());
}

void LocalizationManager::OnDestroy() {
    // A surplus manager is destroyed too, and must not clear the instance that belongs to the
    // first.
    if (instance_.get() == this) {
        instance_ = nullptr;
    }
}

void LocalizationManager::LoadLocalizedText(const std::string& fileName) {
    LoadLocalizedTextFrom(Assets::Path(fileName), fileName);
}

void LocalizationManager::LoadLocalizedTextFrom(const std::filesystem::path& file,
                                                const std::string& shownName) {
    // After a failed load isReady_ is still false, so another call gets past this check and starts
    // again from an empty map.
    if (isReady_ && hasTable_) {
        return;
    }
    localizedText_.clear();
    hasTable_ = true;
    TextAsset asset;
    try {
        asset = TextAsset::Load(file);
    } catch (const AssetError&) {
        // Replaces the loader's own error so that the message carries the name the caller gave.
        throw AssetError(shownName, "", "the file cannot be read");
    }
    const LocalizationData data = LocalizationData::Parse(asset.text, shownName);
    for (const LocalizationItem& item : data.items) {
        localizedText_.emplace(item.key, item.value);
    }
    // Set last: an exception from reading or parsing leaves the manager not ready.
    isReady_ = true;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) {
    auto it = localizedText_.find(key);
    if (it != localizedText_.end()) {
        return it->second;
    }
    // insert succeeds just the first time a key is missing, which keeps a label asked for
    // repeatedly from flooding the log.
    if (reportedMissing_.insert(key).second) {
        Log::Warning("No localized text for the key \"{}\"", key);
    }
    return missingTextString;
}

std::string LocalizationManager::Text(const std::string& key) {
    LocalizationManager* manager = instance();
    return manager && manager->GetIsReady() ? manager->GetLocalizedValue(key) : key;
}

}  // namespace kivo
