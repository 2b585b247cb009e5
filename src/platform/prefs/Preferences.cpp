#include "platform/prefs/Preferences.h"

#include "platform/base/Log.h"

namespace kivo {

namespace fs = std::filesystem;

namespace {

std::unique_ptr<PreferencesStore>& Slot() {
    static std::unique_ptr<PreferencesStore> current;
    return current;
}

}  // namespace

bool Preferences::Open(const fs::path& folder) {
    try {
        Slot() = PreferencesStore::Open(folder);
        return true;
    } catch (const PreferencesError& e) {
        Log::Error("Preferences: {}; using an in-memory store, nothing will be kept", e.what());
        Slot() = PreferencesStore::OpenInMemory();
        return false;
    }
}

void Preferences::OpenInMemory() {
    Slot() = PreferencesStore::OpenInMemory();
}

void Preferences::Close() {
    Slot().reset();
}

PreferencesStore& Preferences::Current() {
    if (!Slot()) {
        Slot() = PreferencesStore::OpenInMemory();
    }
    return *Slot();
}

void Preferences::SetInt(std::string_view key, int value) {
    Current().SetInt(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Current().SetFloat(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Current().SetString(key, value);
}
int Preferences::GetInt(std::string_view key, int def) {
    return Current().GetInt(key, def);
}
float Preferences::GetFloat(std::string_view key, float def) {
    return Current().GetFloat(key, def);
}
std::string Preferences::GetString(std::string_view key, std::string_view def) {
    return Current().GetString(key, def);
}
std::vector<PrefEntry> Preferences::Entries() {
    return Current().Entries();
}
bool Preferences::Checkpoint() {
    return Current().Checkpoint();
}

}  // namespace kivo
