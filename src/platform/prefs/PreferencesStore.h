#pragma once

// The preferences store: int, float and string values by text key.
//
// A store is one SQLite database, "prefs.db" in the data folder, with one table
// prefs(key, type, value). The journal is a write-ahead log with
// synchronous=NORMAL: every write is its own autocommit statement and is in the
// log when the call returns, so it survives the process being killed; a power
// cut can lose the last writes but never corrupts the file.
//
// Checkpoints (copying the log back into the database) cost an fsync, so they
// are kept off the writing calls: the store checkpoints when it is opened and
// closed, the game calls Preferences::Checkpoint() at quiet moments (between
// levels), which a thread of the store's own runs, and an automatic checkpoint
// runs only once the log holds kSafetyCheckpointFrames frames, as a bound for
// a run that never checkpoints.
//
// Used from the frame thread only (the checkpoint thread is the store's own).

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace kivo {

// In the order of PrefEntry's value alternatives.
enum class PrefType { Int, Float, String };

// The text of a type as stored and listed: "int", "float", "string".
std::string_view PrefTypeText(PrefType type);

struct PrefEntry {
    std::string key;
    std::variant<int, float, std::string> value;

    PrefType type() const { return static_cast<PrefType>(value.index()); }
    bool operator==(const PrefEntry&) const = default;
};

// No store can be opened at the requested place.
class PreferencesError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class PreferencesStore {
  public:
    static constexpr const char* kFileName = "prefs.db";
    static constexpr int kSafetyCheckpointFrames = 10000;

    // Opens folder/prefs.db, creating it when missing. A file that cannot be
    // opened as a store or is damaged (not a database, failing its integrity check,
    // another schema) is renamed to "prefs.db.corrupt-<UTC time>" together with
    // its log files, reported with Log::Error, and a fresh store is created.
    // Throws PreferencesError when no store can be opened in the folder, or
    // when the file is locked by another process (it is then left untouched).
    // A file that exists but that this process may not read and write (a
    // file of another user) and a read-only file are refused with a
    // PreferencesError that says so, and left as they are.
    static std::unique_ptr<PreferencesStore> Open(const std::filesystem::path& folder);
    // Opens folder/prefs.db to read it, changing nothing: no file is created
    // or moved. Null when there is no file or it holds no store yet; throws PreferencesError when
    // it cannot be read or is not a usable store. Writes to it fail.
    static std::unique_ptr<PreferencesStore> OpenReadOnly(const std::filesystem::path& folder);
    // A fresh empty store that lives in memory only.
    static std::unique_ptr<PreferencesStore> OpenInMemory();

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // Each returns true once the value is stored. A write never waits for a
    // lock: one that fails (the file locked by another connection, the disk
    // full) returns false and the value is kept in memory, read back by the
    // getters and written again at the next Checkpoint() or at Close(); the
    // failure is logged once per reason and kept in problem(). A write
    // replaces the key's value and type.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    // The stored value, or `def` when the key is absent or holds another type.
    int GetInt(std::string_view key, int def) const;
    float GetFloat(std::string_view key, float def) const;
    std::string GetString(std::string_view key, std::string_view def) const;

    // Every entry, sorted by key (byte order).
    std::vector<PrefEntry> Entries() const;

    // For quiet moments: writes the kept values (without waiting for a lock),
    // then asks the store's checkpoint thread for a passive checkpoint, which
    // copies the log into the database without waiting for other connections,
    // and returns at once. False (and logged) when the values could not be
    // written or the previous checkpoint failed.
    bool Checkpoint();
    // Waits for the checkpoints asked for; false (and logged) when one failed.
    bool WaitForCheckpoint();
    // Writes the kept values, waiting up to a second for a lock. True when
    // nothing is left unsaved; otherwise logs what is lost. Runs once (the
    // destructor calls it when nobody did); reads still work afterwards.
    bool Close();
    // How many values wait to be written, and why the last attempt failed
    // (empty when everything is stored).
    size_t unsaved() const;
    const std::string& problem() const;
    // Runs SQLite's full integrity check; true when it reports "ok".
    bool CheckIntegrity() const;

    // The database file; empty for an in-memory store.
    const std::filesystem::path& path() const;

    // The store's SQLite connection, for the platform services that keep
    // tables of their own beside the preferences (scheduled notifications).
    // They create their tables themselves and write with parameterised
    // statements only.
    sqlite3* database() const;

  private:
    struct Impl;
    explicit PreferencesStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kivo
