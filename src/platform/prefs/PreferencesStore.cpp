#include "platform/prefs/PreferencesStore.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/base/Log.h"

namespace kivo {

namespace fs = std::filesystem;

namespace {

// "KIVO" in the database header marks a file as ours.
constexpr int kApplicationId = 0x4B49564F;
constexpr int kSchemaVersion = 1;
// How long opening, closing and reading wait for another connection's lock.
// Writes never wait: one that finds the file locked is kept and retried.
constexpr int kBusyTimeoutMs = 1000;
constexpr int kJournalSizeLimit = 1 << 20;

// The table as SQLite keeps its statement; a file whose prefs table was made
// by another statement (other types, no type check) is not ours.
constexpr const char* kPrefsTable =
    "CREATE TABLE prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type TEXT NOT NULL,"
    "  value NOT NULL,"
    "  CHECK ((type = 'int' AND typeof(value) = 'integer')"
    "      OR (type = 'float' AND typeof(value) = 'real')"
    "      OR (type = 'string' AND typeof(value) = 'text'))"
    ") WITHOUT ROWID";

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "{};"
    "PRAGMA application_id = {};"
    "PRAGMA user_version = {};"
    "COMMIT;";

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelect = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kList = "SELECT key, type, value FROM prefs ORDER BY key";

// Companion files that belong to a database and move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

using Value = std::variant<int, float, std::string>;

// string_view::data() may be null for an empty view; SQLite would bind NULL.
const char* TextData(std::string_view text) {
    return text.data() ? text.data() : "";
}

// A failure to open: `damaged` when the file itself is unusable (so moving it
// aside helps), otherwise a condition of the place (locked, unwritable, ...).
struct OpenFailure {
    bool damaged;
    std::string reason;
    // A read-only open found a file that no store has written yet (a run
    // stopped between creating it and writing its table).
    bool holdsNothing = false;
};

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return fmt::format("{} (code {})", text, rc);
}

// Prepared statements are reset when the guard goes out of scope, so a
// statement never holds a read transaction open between calls.
class StatementReset {
  public:
    explicit StatementReset(sqlite3_stmt* s) : s_(s) {}
    ~StatementReset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

  private:
    sqlite3_stmt* s_;
};

// The value of a row's (type, value) columns, or nothing for a row that does
// not hold what its type says.
std::optional<Value> ReadValue(sqlite3_stmt* s, int typeColumn, int valueColumn) {
    auto type = reinterpret_cast<const char*>(sqlite3_column_text(s, typeColumn));
    if (!type) {
        return std::nullopt;
    }
    std::string_view t(type);
    int storage = sqlite3_column_type(s, valueColumn);
    if (t == "int" && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s, valueColumn);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return Value(std::in_place_index<0>, static_cast<int>(v));
    }
    if (t == "float" && storage == SQLITE_FLOAT) {
        return Value(std::in_place_index<1>,
                     static_cast<float>(sqlite3_column_double(s, valueColumn)));
    }
    if (t == "string" && storage == SQLITE_TEXT) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, valueColumn));
        int bytes = sqlite3_column_bytes(s, valueColumn);
        return Value(std::in_place_index<2>, std::string(text, static_cast<size_t>(bytes)));
    }
    return std::nullopt;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    return fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(now));
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
    fs::path r = p;
    r += suffix;
    return r;
}

// Renames the database and its companion files to "<name>.corrupt-<stamp>"
// (plus "-2", "-3", ... when that name is taken). Returns the new name.
fs::path MoveAside(const fs::path& file) {
    std::string base = ".corrupt-" + UtcStamp();
    fs::path aside = WithSuffix(file, base);
    for (int n = 2; Exists(aside) || Exists(WithSuffix(aside, "-wal")); ++n) {
        aside = WithSuffix(file, base + "-" + std::to_string(n));
    }
    fs::rename(file, aside);
    for (const char* companion : kCompanions) {
        fs::path from = WithSuffix(file, companion);
        if (Exists(from)) {
            fs::rename(from, WithSuffix(aside, companion));
        }
    }
    return aside;
}

}  // namespace

// Outside the anonymous namespace: the store's Impl holds one, and the
// file may be compiled inside a batch of files.
namespace prefs_detail {

// Runs passive checkpoints of one database file on a thread and connection of
// its own, so that the fsyncs they cost never hold up the frame thread. The
// frame thread's connection keeps writing meanwhile: a passive checkpoint
// takes no lock that a writer waits for. Durability does not depend on it;
// every write is in the log already. Once the whole log is copied, the thread
// also makes the write that starts the log afresh (which syncs the log's new
// header); the frame thread's writes hold writeGate(), so the two never meet
// at SQLite's write lock.
class Checkpointer {
  public:
    explicit Checkpointer(fs::path file) : file_(std::move(file)) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
        if (db_) {
            sqlite3_close_v2(db_);
        }
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Asks for a checkpoint and returns at once.
    void Request() {
        {
            std::lock_guard lock(mutex_);
            ++requested_;
        }
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }
    // Waits until every requested checkpoint has run.
    void Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return finished_ == requested_; });
    }
    std::mutex& writeGate() { return writeGate_; }
    // The failure of the last checkpoint not yet reported, if any.
    std::string TakeError() {
        std::lock_guard lock(mutex_);
        return std::exchange(error_, {});
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stop_ || finished_ < requested_; });
            if (finished_ == requested_) {
                return;  // stopping, nothing left to do
            }
            const uint64_t target = requested_;
            lock.unlock();
            std::string error = CheckpointOnce();
            lock.lock();
            finished_ = target;
            if (!error.empty()) {
                error_ = std::move(error);
            }
            done_.notify_all();
        }
    }
    std::string CheckpointOnce() {
        if (!db_) {
            int rc = sqlite3_open_v2(file_.c_str(), &db_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc != SQLITE_OK) {
                std::string error = ErrorText(db_, rc);
                sqlite3_close_v2(db_);
                db_ = nullptr;
                return error;
            }
            sqlite3_extended_result_codes(db_, 1);
            // The frame thread's connection folds the log in when it closes.
            sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        // A connection checkpoints only a log it has opened, which a read does.
        int rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            return ErrorText(db_, rc);
        }
        int logFrames = 0, copiedFrames = 0;
        rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                       &copiedFrames);
        if (rc != SQLITE_OK) {
            return ErrorText(db_, rc);
        }
        if (logFrames > 0 && copiedFrames == logFrames) {
            // Rewriting the header's schema version starts the log again here.
            std::lock_guard gate(writeGate_);
            const std::string restart = fmt::format("PRAGMA user_version = {}", kSchemaVersion);
            rc = sqlite3_exec(db_, restart.c_str(), nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) {
                return ErrorText(db_, rc);
            }
        }
        return {};
    }

    const fs::path file_;
    sqlite3* db_ = nullptr;  // used by the thread only
    std::mutex mutex_;
    std::mutex writeGate_;
    std::condition_variable wake_, done_;
    uint64_t requested_ = 0, finished_ = 0;
    bool stop_ = false;
    std::string error_;
    std::thread thread_;
};

}  // namespace prefs_detail

using prefs_detail::Checkpointer;

struct PreferencesStore::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* list = nullptr;
    fs::path path;
    bool readOnly = false;
    bool closed = false;  // Close() has run: the destructor does not retry
    // Values whose write failed, newest per key: readers see them, and they
    // are written again at the next flush.
    std::map<std::string, Value, std::less<>> pending;
    // What this connection last read or wrote per key (nullopt: absent), so a
    // key read again costs no statement; the folder lock leaves this
    // connection the only writer. Not kept read-only, as another process may
    // be writing then.
    mutable std::map<std::string, std::optional<Value>, std::less<>> known;
    // Why the last write or flush failed; empty once everything is stored.
    std::string problem;
    // Between levels' checkpoints of a file store, off the frame thread.
    std::unique_ptr<Checkpointer> checkpointer;

    ~Impl() {
        checkpointer.reset();
        sqlite3_finalize(upsert);
        sqlite3_finalize(select);
        sqlite3_finalize(list);
        if (db) {
            sqlite3_close_v2(db);
        }
    }

    // Opens `file` (":memory:" when empty) and makes it a ready store; a
    // read-only connection checks the file and changes nothing.
    std::optional<OpenFailure> Connect(const fs::path& file, bool readOnlyOpen);

    std::optional<OpenFailure> Fail(int rc) const {
        return OpenFailure{IsDamage(rc), ErrorText(db, rc)};
    }
    int Exec(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    int PragmaInt(const char* sql, int* out) const;
    std::optional<OpenFailure> Validate(bool* needsSchema) const;

    // One upsert; the SQLite result code.
    int Upsert(std::string_view key, const Value& value);
    bool Write(std::string_view key, const Value& value);
    std::optional<Value> Read(std::string_view key) const;
    // Writes the pending values in one transaction; `waitMs` for a lock.
    bool Flush(int waitMs);
    void Failed(std::string reason);
};

int PreferencesStore::Impl::PragmaInt(const char* sql, int* out) const {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            *out = sqlite3_column_int(s, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// Checks an existing file without writing to it: an integrity check (the file
// is small; a quick check misses rows out of key order, which lookups miss),
// then that it is one of ours (or empty) with the prefs table as we create it.
std::optional<OpenFailure> PreferencesStore::Impl::Validate(bool* needsSchema) const {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
    }
    std::string check =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) {
        return Fail(rc);
    }
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');
        return OpenFailure{true, "integrity check failed: " + check};
    }

    int applicationId = 0, objects = 0, version = 0, tables = 0;
    if ((rc = PragmaInt("PRAGMA application_id", &applicationId)) != SQLITE_OK ||
        (rc = PragmaInt("SELECT count(*) FROM sqlite_schema", &objects)) != SQLITE_OK ||
        (rc = PragmaInt("PRAGMA user_version", &version)) != SQLITE_OK ||
        (rc = PragmaInt("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                        "name = 'prefs'",
                        &tables)) != SQLITE_OK) {
        return Fail(rc);
    }
    if (applicationId == 0 && objects == 0) {
        *needsSchema = true;
        return std::nullopt;
    }
    if (applicationId != kApplicationId) {
        return OpenFailure{true, "not a preferences database (another schema)"};
    }
    if (version != kSchemaVersion) {
        return OpenFailure{true, fmt::format("unknown schema version {}", version)};
    }
    if (tables == 0) {
        *needsSchema = true;
        return std::nullopt;
    }
    sqlite3_stmt* table = nullptr;
    rc = sqlite3_prepare_v2(db,
                            "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'",
                            -1, &table, nullptr);
    std::string sql;
    if (rc == SQLITE_OK && (rc = sqlite3_step(table)) == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(table, 0));
        sql = text ? text : "";
    }
    sqlite3_finalize(table);
    if (rc != SQLITE_ROW) {
        return Fail(rc);
    }
    if (sql != kPrefsTable) {
        return OpenFailure{true, "the prefs table has another schema"};
    }
    return std::nullopt;
}

// Why the process may not open an existing file the way it asks, or nothing.
// A file of another user that this one cannot read or write is refused as it
// stands: it is not damaged, and moving it aside would lose that progress.
std::optional<std::string> AccessProblem(const fs::path& file, bool readOnlyOpen) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    if (::access(file.c_str(), readOnlyOpen ? R_OK : R_OK | W_OK) == 0) {
        return std::nullopt;
    }
    const int error = errno;
    return fmt::format("{} (the file belongs to user {}, mode {:o}; this process runs as user {})",
                       std::generic_category().message(error), info.st_uid, info.st_mode & 07777,
                       ::geteuid());
}

std::optional<OpenFailure> PreferencesStore::Impl::Connect(const fs::path& file,
                                                           bool readOnlyOpen) {
    path = file;
    readOnly = readOnlyOpen;
    bool inMemory = file.empty();
    bool existed = !inMemory && Exists(file);
    if (existed) {
        if (auto refused = AccessProblem(file, readOnlyOpen)) {
            return OpenFailure{false, *refused};
        }
    }
    std::string name = inMemory ? ":memory:" : file.string();
    int flags = readOnlyOpen ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite cannot open what is there (a folder in its place): the path
        // is unusable as a store.
        bool damaged = existed && (IsDamage(rc) || (rc & 0xff) == SQLITE_CANTOPEN);
        return OpenFailure{damaged, ErrorText(db, rc)};
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be good, closing must not checkpoint a log
    // into it or delete the log.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool needsSchema = !existed;
    if (existed) {
        if (auto failure = Validate(&needsSchema)) {
            return failure;
        }
    }
    if (readOnlyOpen) {
        if (needsSchema) {
            return OpenFailure{false, "the file holds no preferences yet", true};
        }
        rc = sqlite3_prepare_v3(db, kList, -1, SQLITE_PREPARE_PERSISTENT, &list, nullptr);
        rc = rc == SQLITE_OK
                 ? sqlite3_prepare_v3(db, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr)
                 : rc;
        return rc == SQLITE_OK ? std::nullopt : Fail(rc);
    }
    if (!inMemory && sqlite3_db_readonly(db, "main") == 1) {
        return OpenFailure{false, "the file cannot be written (read-only)"};
    }

    if (!inMemory) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
        }
        std::string mode =
            rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
        sqlite3_finalize(s);
        if (rc != SQLITE_ROW) {
            return Fail(rc);
        }
        if (mode != "wal") {
            Log::Warning("Preferences: {} stays in journal mode {} (no write-ahead log here)",
                         file.string(), mode);
        }
        std::string pragmas = fmt::format(
            "PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = {}; "
            "PRAGMA journal_size_limit = {};",
            kSafetyCheckpointFrames, kJournalSizeLimit);
        if ((rc = Exec(pragmas.c_str())) != SQLITE_OK) {
            return Fail(rc);
        }
    }
    if (needsSchema && (rc = Exec(fmt::format(fmt::runtime(kCreateSchema), kPrefsTable,
                                              kApplicationId, kSchemaVersion)
                                      .c_str())) != SQLITE_OK) {
        Exec("ROLLBACK");
        return Fail(rc);
    }
    for (auto [sql, stmt] : {std::pair{kUpsert, &upsert}, {kSelect, &select}, {kList, &list}}) {
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            return Fail(rc);
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!inMemory) {
        // Fold a log left by an earlier run (or a crash) into the file now,
        // rather than at some write later.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return std::nullopt;
}

int PreferencesStore::Impl::Upsert(std::string_view key, const Value& value) {
    StatementReset reset(upsert);
    const PrefType type = static_cast<PrefType>(value.index());
    sqlite3_bind_text(upsert, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    std::string_view typeText = PrefTypeText(type);
    sqlite3_bind_text(upsert, 2, typeText.data(), static_cast<int>(typeText.size()), SQLITE_STATIC);
    switch (type) {
        case PrefType::Int:
            sqlite3_bind_int(upsert, 3, std::get<0>(value));
            break;
        case PrefType::Float:
            sqlite3_bind_double(upsert, 3, std::get<1>(value));
            break;
        case PrefType::String: {
            const std::string& text = std::get<2>(value);
            sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            break;
        }
    }
    int rc = sqlite3_step(upsert);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PreferencesStore::Impl::Failed(std::string reason) {
    // Logged when the reason changes, not at every write of a failing run.
    if (reason != problem) {
        Log::Error("Preferences: cannot save to {}: {}; {} value(s) kept until they can be",
                   path.empty() ? std::string("memory") : path.string(), reason, pending.size());
    }
    problem = std::move(reason);
}

bool PreferencesStore::Impl::Write(std::string_view key, const Value& value) {
    if (readOnly) {
        Log::Error("Preferences: \"{}\" not stored, {} is open read-only", key, path.string());
        return false;
    }
    // A write never waits for another connection's lock on the frame thread
    // (the store's checkpoint thread it meets at the gate, for the length of
    // the one write that starts the log afresh).
    std::unique_lock<std::mutex> gate;
    if (checkpointer) {
        gate = std::unique_lock(checkpointer->writeGate());
    }
    sqlite3_busy_timeout(db, 0);
    int rc = Upsert(key, value);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (rc == SQLITE_OK) {
        known.insert_or_assign(std::string(key), value);
        if (auto it = pending.find(key); it != pending.end()) {
            pending.erase(it);
        }
        return true;
    }
    // Kept in pending until a flush stores it; read from the file after that.
    if (auto it = known.find(key); it != known.end()) {
        known.erase(it);
    }
    pending.insert_or_assign(std::string(key), value);
    Failed(ErrorText(db, rc));
    return false;
}

bool PreferencesStore::Impl::Flush(int waitMs) {
    if (pending.empty()) {
        problem.clear();
        return true;
    }
    std::unique_lock<std::mutex> gate;
    if (checkpointer) {
        gate = std::unique_lock(checkpointer->writeGate());
    }
    sqlite3_busy_timeout(db, waitMs);
    int rc = Exec("BEGIN IMMEDIATE");
    for (auto it = pending.begin(); rc == SQLITE_OK && it != pending.end(); ++it) {
        rc = Upsert(it->first, it->second);
    }
    if (rc == SQLITE_OK) {
        rc = Exec("COMMIT");
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (rc != SQLITE_OK) {
        std::string reason = ErrorText(db, rc);
        if (!sqlite3_get_autocommit(db)) {
            Exec("ROLLBACK");
        }
        Failed(std::move(reason));
        return false;
    }
    Log::Info("Preferences: stored {} value(s) that had waited", pending.size());
    pending.clear();
    problem.clear();
    return true;
}

std::optional<Value> PreferencesStore::Impl::Read(std::string_view key) const {
    if (auto it = pending.find(key); it != pending.end()) {
        return it->second;
    }
    if (auto it = known.find(key); it != known.end()) {
        return it->second;
    }
    StatementReset reset(select);
    sqlite3_bind_text(select, 1, TextData(key), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(select);
    std::optional<Value> value;
    if (rc == SQLITE_ROW) {
        value = ReadValue(select, 0, 1);
    } else if (rc != SQLITE_DONE) {
        Log::Error("Preferences: could not read \"{}\": {}", key, ErrorText(db, rc));
        return std::nullopt;
    }
    if (!readOnly) {
        known.emplace(std::string(key), value);
    }
    return value;
}

std::string_view PrefTypeText(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "?";
}

PreferencesStore::PreferencesStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PreferencesStore::~PreferencesStore() {
    Close();
}

std::unique_ptr<PreferencesStore> PreferencesStore::Open(const fs::path& folder) {
    fs::path file = folder / kFileName;
    auto impl = std::make_unique<Impl>();
    std::optional<OpenFailure> failure = impl->Connect(file, false);
    if (failure && failure->damaged) {
        impl.reset();
        fs::path aside;
        try {
            aside = MoveAside(file);
        } catch (const fs::filesystem_error& e) {
            throw PreferencesError(
                fmt::format("cannot open preferences {}: {}; moving it aside failed: {}",
                            file.string(), failure->reason, e.code().message()));
        }
        Log::Error("Preferences: {} is not usable ({}); moved it to {} and started a fresh store",
                   file.string(), failure->reason, aside.string());
        impl = std::make_unique<Impl>();
        failure = impl->Connect(file, false);
    }
    if (failure) {
        throw PreferencesError(
            fmt::format("cannot open preferences {}: {}", file.string(), failure->reason));
    }
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(std::move(impl)));
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenReadOnly(const fs::path& folder) {
    fs::path file = folder / kFileName;
    if (!Exists(file)) {
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (auto failure = impl->Connect(file, true)) {
        if (failure->holdsNothing) {
            return nullptr;
        }
        throw PreferencesError(
            fmt::format("cannot read preferences {}: {}", file.string(), failure->reason));
    }
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(std::move(impl)));
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory() {
    auto impl = std::make_unique<Impl>();
    if (auto failure = impl->Connect({}, false)) {
        throw PreferencesError("cannot open an in-memory preferences store: " + failure->reason);
    }
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(std::move(impl)));
}

bool PreferencesStore::SetInt(std::string_view key, int value) {
    return impl_->Write(key, Value(std::in_place_index<0>, value));
}

bool PreferencesStore::SetFloat(std::string_view key, float value) {
    return impl_->Write(key, Value(std::in_place_index<1>, value));
}

bool PreferencesStore::SetString(std::string_view key, std::string_view value) {
    return impl_->Write(key, Value(std::in_place_index<2>, value));
}

int PreferencesStore::GetInt(std::string_view key, int def) const {
    auto v = impl_->Read(key);
    return v && v->index() == 0 ? std::get<0>(*v) : def;
}

float PreferencesStore::GetFloat(std::string_view key, float def) const {
    auto v = impl_->Read(key);
    return v && v->index() == 1 ? std::get<1>(*v) : def;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view def) const {
    auto v = impl_->Read(key);
    return v && v->index() == 2 ? std::get<2>(std::move(*v)) : std::string(def);
}

std::vector<PrefEntry> PreferencesStore::Entries() const {
    std::vector<PrefEntry> entries;
    sqlite3_stmt* s = impl_->list;
    StatementReset reset(s);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string k(key, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        if (auto value = ReadValue(s, 1, 2)) {
            entries.push_back({std::move(k), std::move(*value)});
        } else {
            Log::Warning("Preferences: skipping \"{}\", its value does not match its type", k);
        }
    }
    if (rc != SQLITE_DONE) {
        Log::Error("Preferences: could not list the entries: {}", ErrorText(impl_->db, rc));
    }
    if (impl_->pending.empty()) {
        return entries;
    }
    // Values still waiting to be written replace or join the stored ones.
    std::map<std::string, Value, std::less<>> merged;
    for (auto& e : entries) {
        merged.insert_or_assign(std::move(e.key), std::move(e.value));
    }
    for (const auto& [key, value] : impl_->pending) {
        merged.insert_or_assign(key, value);
    }
    entries.clear();
    for (auto& [key, value] : merged) {
        entries.push_back({key, std::move(value)});
    }
    return entries;
}

bool PreferencesStore::Checkpoint() {
    if (impl_->readOnly) {
        return true;
    }
    const bool flushed = impl_->Flush(0);
    if (impl_->path.empty()) {
        return flushed;
    }
    if (!impl_->checkpointer) {
        impl_->checkpointer = std::make_unique<Checkpointer>(impl_->path);
    }
    const std::string error = impl_->checkpointer->TakeError();
    if (!error.empty()) {
        Log::Error("Preferences: checkpoint failed: {}", error);
    }
    impl_->checkpointer->Request();
    return flushed && error.empty();
}

bool PreferencesStore::WaitForCheckpoint() {
    if (!impl_->checkpointer) {
        return true;
    }
    impl_->checkpointer->Wait();
    const std::string error = impl_->checkpointer->TakeError();
    if (!error.empty()) {
        Log::Error("Preferences: checkpoint failed: {}", error);
    }
    return error.empty();
}

bool PreferencesStore::Close() {
    if (!impl_ || !impl_->db || impl_->readOnly) {
        return true;
    }
    if (impl_->closed) {
        return impl_->pending.empty();
    }
    impl_->closed = true;
    impl_->checkpointer.reset();
    if (impl_->Flush(kBusyTimeoutMs)) {
        return true;
    }
    Log::Error("Preferences: {} value(s) could not be saved to {}: {}", impl_->pending.size(),
               impl_->path.string(), impl_->problem);
    return false;
}

size_t PreferencesStore::unsaved() const {
    return impl_->pending.size();
}

const std::string& PreferencesStore::problem() const {
    return impl_->problem;
}

bool PreferencesStore::CheckIntegrity() const {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(impl_->db, "PRAGMA integrity_check", -1, &s, nullptr);
    bool ok = rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
              std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok" &&
              sqlite3_step(s) == SQLITE_DONE;
    sqlite3_finalize(s);
    return ok;
}

sqlite3* PreferencesStore::database() const {
    return impl_->db;
}

const fs::path& PreferencesStore::path() const {
    return impl_->path;
}

}  // namespace kivo
