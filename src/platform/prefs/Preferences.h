#pragma once

// The game's preferences: a static facade over the current store.
//
// The application opens the file store of its data folder with Open(). Until a
// store is opened (and after Close()) the facade uses an in-memory store, so
// game code and its tests run without a file; a test that wants a clean slate
// calls OpenInMemory().

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PreferencesStore.h"

namespace kivo {

class Preferences {
  public:
    // Makes folder/prefs.db the current store. On failure the error is logged,
    // the current store becomes a fresh in-memory one and false is returned.
    static bool Open(const std::filesystem::path& folder);
    // Makes a fresh, empty in-memory store current.
    static void OpenInMemory();
    // Closes the current store (writing what waits, checkpointing a file
    // store). False when some values could not be saved; Problem() says why.
    static bool Close();
    // Why progress is not being kept, for the player and the log: the data
    // folder's store could not be opened (the game runs on an in-memory one),
    // values wait to be written, or Close() could not write them. Empty while
    // everything is stored.
    static std::string Problem();

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static int GetInt(std::string_view key, int def);
    static float GetFloat(std::string_view key, float def);
    static std::string GetString(std::string_view key, std::string_view def);
    static std::vector<PrefEntry> Entries();
    static bool Checkpoint();

    static PreferencesStore& Current();
};

}  // namespace kivo
