/*
 * Prints the stored preferences as an aligned table or one JSON object, and provides the read-only
 * store access that the notifications command shares. RunPrefsCommand passes a callback to
 * ReadDataFolderStore, which opens the store, runs the callback while it is open and turns
 * failures into an exit status. The copied entries then go to one of the formatters.
 */
#include "app/PrefsCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/ExitCodes.h"
#include "platform/base/Log.h"
#include "platform/prefs/DataFolder.h"

namespace kivo::app {

namespace {

constexpr int kStoreError = 1;

std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The shortest decimal that reads back as the same float, as a double, so
// the JSON shows 0.1 rather than 0.10000000149011612.
double ShortestDouble(float value) {
    return std::strtod(fmt::format("{}", value).c_str(), nullptr);
}

// The index given to std::get has to match the type: 0 for Int, 1 for Float, 2 for String. Strings
// come out quoted, so the text "5" stands apart from the number 5.
std::string ValueText(const PrefEntry& entry) {
    switch (entry.type()) {
        case PrefType::Int:
            return std::to_string(std::get<0>(entry.value));
        case PrefType::Float:
            return fmt::format("{}", std::get<1>(entry.value));
        case PrefType::String:
            return Quoted(std::get<2>(entry.value));
    }
    return {};
}

}  // namespace

std::string FormatPrefsText(const std::vector<PrefEntry>& entries) {
    // A first pass finds the longest key so that the second can pad to it: with keys of 3 and 8
    // characters, both types start at column 10, after the two spaces.
    size_t keyWidth = 0;
    for (const auto& e : entries) {
        keyWidth = std::max(keyWidth, e.key.size());
    }
    std::string text;
    for (const auto& e : entries) {
        text += fmt::format("{:<{}}  {:<6}  {}\n", e.key, keyWidth, PrefTypeText(e.type()),
                            ValueText(e));
    }
    return text;
}

std::string FormatPrefsJson(const std::vector<PrefEntry>& entries) {
    // Made an object explicitly, so that an empty list prints {} and not null; the ordered kind
    // keeps the order of the entries.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& e : entries) {
        switch (e.type()) {
            case PrefType::Int:
                object[e.key] = std::get<0>(e.value);
                break;
            case PrefType::Float:
                object[e.key] = ShortestDouble(std::get<1>(e.value));
                break;
            case PrefType::String:
                object[e.key] = std::get<2>(e.value);
                break;
        }
    }
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int ReadDataFolderStore(const char* command, const std::optional<std::string>& dataDir,
                        std::FILE* err, const std::function<void(const PreferencesStore&)>& read) {
    std::optional<std::filesystem::path> folder;
    try {
        folder = DataFolder::ResolveExisting(DataFolder::FromEnvironment(dataDir, false));
    } catch (const DataFolderError& e) {
        fmt::print(err, "kivo {}: {}\n", command, e.what());
        return kUsageError;
    }
    try {
        // Without a folder or store `read` is not called and the result is still 0. The store is
        // open only within this block, so `read` must copy out what it needs. A PreferencesError
        // thrown by `read` itself is reported like a failed opening.
        if (auto store = folder ? PreferencesStore::OpenReadOnly(*folder) : nullptr) {
            read(*store);
        }
    } catch (const PreferencesError& e) {
        fmt::print(err, "kivo {}: {}\n", command, e.what());
        return kStoreError;
    }
    return 0;
}

int RunPrefsCommand(const PrefsOptions& options, std::FILE* out, std::FILE* err) {
    Log::SetConsoleLevel(LogLevel::Warning);
    std::vector<PrefEntry> entries;
    const int status = ReadDataFolderStore(
        "prefs", options.dataDir, err,
        [&entries](const PreferencesStore& store) { entries = store.Entries(); });
    if (status == 0) {
        fmt::print(out, "{}", options.json ? FormatPrefsJson(entries) : FormatPrefsText(entries));
    }
    return status;
}

}  // namespace kivo::app
