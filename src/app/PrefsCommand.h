#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/prefs/PreferencesStore.h"

namespace kivo::app {

struct PrefsOptions {
    std::optional<std::string> dataDir;
    bool json = false;
};

// One line per entry: key, type and value in aligned columns; strings are
// quoted and escaped as in JSON.
std::string FormatPrefsText(const std::vector<PrefEntry>& entries);
// One JSON object, key -> value, on one line.
std::string FormatPrefsJson(const std::vector<PrefEntry>& entries);

// Reads the data folder's preferences store, changing nothing: no folder is
// made, no file is moved aside. `read` runs with the store when there is one
// (a missing folder or store reads as nothing). Returns the exit status: 0, 2
// when the data folder cannot be found or is not a folder, 1 when the store
// cannot be read (damaged, or not readable by this user); errors go to `err`
// after "kivo <command>: ".
int ReadDataFolderStore(const char* command, const std::optional<std::string>& dataDir,
                        std::FILE* err, const std::function<void(const PreferencesStore&)>& read);

// `kivo prefs`: lists every stored preference of the data folder, reading
// only: a missing folder or store lists nothing. Returns the exit status: 0,
// 2 when the data folder cannot be found or is not a folder, 1 when the store
// cannot be read (damaged, or not readable by this user).
int RunPrefsCommand(const PrefsOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kivo::app
