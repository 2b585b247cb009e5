#pragma once

// The game's persistent data: a stateless facade over the preferences.
//
// A key is stored under its text form and nothing else: an enumeration value
// under its declared name (GameDataKeys::PlayerName -> "PlayerName"), a string
// under itself. The same name in two key enumerations is one stored value.
// Booleans are stored as the int 1 or 0 and read as true only when the stored
// int is exactly 1.

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/Enum.h"
#include "platform/prefs/Preferences.h"

namespace kivo {

KIVO_ENUM(GameDataKeys, IsSoundEnabled, IsFirstLaunch, IsAcceptedPolicy, IsAnalyticsEnabled,
          LastSelectedCharacter, PlayerName, IsNotificationSetup)

template <typename Key>
concept GameDataKey = std::is_enum_v<Key> || std::same_as<Key, std::string>;

// The text a key is stored under.
template <GameDataKey Key>
std::string GameDataKeyText(const Key& key) {
    if constexpr (std::is_enum_v<Key>) {
        return EnumName(key);
    } else {
        return key;
    }
}

template <GameDataKey Key>
class GameDataRepository {
  public:
    static void SaveInt(const Key& key, int val) { Preferences::SetInt(GameDataKeyText(key), val); }
    static void SaveFloat(const Key& key, float val) {
        Preferences::SetFloat(GameDataKeyText(key), val);
    }
    static void SaveString(const Key& key, const std::string& val) {
        Preferences::SetString(GameDataKeyText(key), val);
    }
    static void SaveBool(const Key& key, bool val) {
        Preferences::SetInt(GameDataKeyText(key), val ? 1 : 0);
    }

    static int GetInt(const Key& key, int defValue) {
        return Preferences::GetInt(GameDataKeyText(key), defValue);
    }
    static float GetFloat(const Key& key) { return Preferences::GetFloat(GameDataKeyText(key), 0); }
    static std::string GetString(const Key& key) {
        return Preferences::GetString(GameDataKeyText(key), "");
    }
    static bool GetBool(const Key& key) { return GetBool(key, false); }
    static bool GetBool(const Key& key, bool def) {
        return Preferences::GetInt(GameDataKeyText(key), def ? 1 : 0) == 1;
    }
};

using KeyChangedCallback = std::function<void(int newCoinsCount)>;

// An in-memory counter seeded once from a stored int; tells its callbacks
// about every change. It never writes the counter back.
class DataKeyObserver {
  public:
    using CallbackId = int;

    DataKeyObserver(GameDataRepository<GameDataKeys> dataRepository, GameDataKeys key);

    // The callbacks run in the order they were added.
    CallbackId AddKeyChangedObserver(KeyChangedCallback callback);
    void RemoveKeyChangedObserver(CallbackId id);

    void Add(int val);
    // Goes below zero when the balance is short; returns the counter as it is
    // after the callbacks have run.
    int Withdraw(int val);

    int value() const { return value_; }
    GameDataKeys Key() const { return key_; }

  private:
    void Set(long long newValue);

    struct Observer {
        CallbackId id;
        KeyChangedCallback callback;
    };
    std::vector<Observer> keyChangedObserver_;
    CallbackId nextId_ = 1;
    [[maybe_unused]] GameDataRepository<GameDataKeys> dataRepository_;
    int value_;
    GameDataKeys key_;
};

}  // namespace kivo
