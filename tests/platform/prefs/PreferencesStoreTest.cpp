/*
 * Tests the preferences store against real SQLite files: stored types and order, the write-ahead
 * log and checkpoints, files that are damaged, locked, full or forbidden, the process-wide facade,
 * and a writer killed in mid-stream. Trouble is caused from outside the store's own calls, by a
 * second SQLite connection, raw bytes, file modes or a limit set on its database handle. The store
 * keeps values in memory as well as in the file, so a test of what was saved must destroy the
 * store and open it again before reading.
 */
#include "platform/prefs/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "platform/base/Log.h"
#include "support/OtherUser.h"
#include "support/TempFolder.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using kivo::testing::AsOtherUser;
using kivo::testing::ReadFile;
using kivo::testing::TempFolder;
using kivo::testing::WriteFile;

// Files in `folder` whose name starts with "prefs.db.corrupt-".
std::vector<fs::path> MovedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        // SQLite's -wal and -shm companions are skipped, so one database moved aside counts once
        // even when its companions moved with it.
        if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") &&
            !name.ends_with("-shm")) {
            found.push_back(e.path());
        }
    }
    return found;
}

// Runs one or more statements on a connection of its own, so a test can build files the store
// would never write. The error text is null on success, which sqlite3_free accepts. A failed
// ASSERT here leaves only this function, not the calling test.
void Sql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Each test gets its own folder, and every Open() in a test works on that same folder, so opening
// again after the store is destroyed reads what the earlier one left.
class PreferencesStoreTest : public ::testing::Test {
  protected:
    TempFolder folder;
    std::unique_ptr<PreferencesStore> Open() { return PreferencesStore::Open(folder.path()); }
};

TEST_F(PreferencesStoreTest, ValuesSurviveReopening) {
    // The explicit length keeps all three bytes; built from the literal alone, the string would
    // end at the zero byte and hold just "a".
    const std::string nul("a\0b", 3);
    {
        auto store = Open();
        EXPECT_TRUE(store->SetInt("max", std::numeric_limits<int>::max()));
        EXPECT_TRUE(store->SetInt("min", std::numeric_limits<int>::min()));
        EXPECT_TRUE(store->SetFloat("tenth", 0.1f));
        EXPECT_TRUE(store->SetFloat("tiny", 1e-30f));
        EXPECT_TRUE(store->SetFloat("inf", std::numeric_limits<float>::infinity()));
        EXPECT_TRUE(store->SetString("name", "Pépé \"the\" runner"));
        EXPECT_TRUE(store->SetString("empty", ""));
        EXPECT_TRUE(store->SetString("nul", nul));
        EXPECT_TRUE(store->SetString("", "empty key"));
        // The key already holds the largest int; after two more writes only the last value, 42,
        // may remain.
        EXPECT_TRUE(store->SetInt("max", 41));
        EXPECT_TRUE(store->SetInt("max", 42));
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("max", 0), 42);
    EXPECT_EQ(store->GetInt("min", 0), std::numeric_limits<int>::min());
    // Compared exactly: a float widened to SQLite's 8-byte real and narrowed again must come back
    // bit for bit, though 0.1f is not exactly a tenth.
    EXPECT_EQ(store->GetFloat("tenth", 0), 0.1f);
    EXPECT_EQ(store->GetFloat("tiny", 0), 1e-30f);
    EXPECT_TRUE(std::isinf(store->GetFloat("inf", 0)));
    EXPECT_EQ(store->GetString("name", "x"), "Pépé \"the\" runner");
    EXPECT_EQ(store->GetString("empty", "x"), "");
    EXPECT_EQ(store->GetString("nul", "x"), nul);
    EXPECT_EQ(store->GetString("", "x"), "empty key");
    // Reopening an intact file must not take it for a damaged one.
    EXPECT_TRUE(MovedAside(folder.path()).empty());
    EXPECT_TRUE(store->CheckIntegrity());
}

TEST_F(PreferencesStoreTest, EntriesAreSortedByKeyWithTheirTypes) {
    auto store = Open();
    store->SetString("b", "two");
    store->SetInt("a", 1);
    // Upper case sorts before lower case, as keys are ordered by byte value: "C" is 0x43 and "a"
    // is 0x61. It is written third and listed first.
    store->SetFloat("C", 2.5f);
    store->SetInt("b2", 3);
    store->SetString("b2", "replaced");  // a write replaces the type too
    std::vector<PrefEntry> expected = {
        {"C", 2.5f}, {"a", 1}, {"b", std::string("two")}, {"b2", std::string("replaced")}};
    EXPECT_EQ(store->Entries(), expected);
    EXPECT_EQ(store->Entries()[0].type(), PrefType::Float);
    EXPECT_EQ(store->Entries()[2].type(), PrefType::String);
}

TEST_F(PreferencesStoreTest, KeysAndValuesAreDataNotSql) {
    auto store = Open();
    const std::string hostile = "x'); DROP TABLE prefs; --";
    EXPECT_TRUE(store->SetString(hostile, hostile));
    EXPECT_TRUE(store->SetInt("after", 1));
    EXPECT_EQ(store->GetString(hostile, ""), hostile);
    // Two entries, the hostile key and "after", show that the table was neither dropped nor
    // emptied.
    EXPECT_EQ(store->Entries().size(), 2u);
}

// Reading with another type than the stored one gives the caller's default,
// as does an absent key.
TEST_F(PreferencesStoreTest, AnotherTypeReadsAsDefault) {
    auto store = Open();
    store->SetInt("int", 7);
    store->SetFloat("float", 1.5f);
    store->SetString("string", "12");
    // One stored key with the result of reading it as each of the three types. Nothing is
    // converted: the int 7 does not read as 7.0, and the string "12" does not read as 12.
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"int", 7, -1.0f, "def"},
        {"float", -1, 1.5f, "def"},
        {"string", -1, -1.0f, "12"},
        {"absent", -1, -1.0f, "def"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "def"), c.asString);
    }
}

// A store keeps what it has read and written; a key read while absent, then
// written, rewritten with another type, or kept after a failed write reads as
// the file does once reopened.
TEST_F(PreferencesStoreTest, ValuesReadAgainAgreeWithTheFile) {
    auto store = Open();
    EXPECT_EQ(store->GetInt("coins", -1), -1);
    EXPECT_EQ(store->GetString("name", "def"), "def");
    store->SetInt("coins", 5);
    EXPECT_EQ(store->GetInt("coins", -1), 5);
    store->SetString("name", "Pip");
    EXPECT_EQ(store->GetString("name", "def"), "Pip");
    // Changes the type of a key already read and written as a string; a stale string left in
    // memory would show up in the check below.
    store->SetInt("name", 3);
    EXPECT_FALSE(store->SetFloat("nan", std::nanf("")));  // the file takes no NaN
    const auto check = [](const PreferencesStore& s, bool reopened) {
        EXPECT_EQ(s.GetInt("coins", -1), 5);
        EXPECT_EQ(s.GetString("name", "def"), "def");
        EXPECT_EQ(s.GetInt("name", -1), 3);
        // The failed write leaves NaN in memory only. The open store still reads it back, while
        // the reopened one finds no such key and gives the default -1.
        EXPECT_EQ(std::isnan(s.GetFloat("nan", -1.0f)), !reopened);
    };
    check(*store, false);
    // The first store must be gone before the second opens, so the second can know only what is in
    // the file.
    store.reset();
    check(*Open(), true);
}

TEST_F(PreferencesStoreTest, WritesStayInTheLogUntilCheckpoint) {
    auto store = Open();
    const std::string marker = "checkpoint-marker-value";
    ASSERT_TRUE(store->SetString("marker", marker));
    fs::path file = folder / PreferencesStore::kFileName;
    // The marker is searched for in the raw bytes, since a read through SQLite would merge the log
    // and the main file and hide which of them holds it.
    EXPECT_EQ(ReadFile(file).find(marker), std::string::npos);
    EXPECT_NE(ReadFile(fs::path(file.string() + "-wal")).find(marker), std::string::npos);
    ASSERT_TRUE(store->Checkpoint());
    // The checkpoint runs on the store's own thread; writes go on meanwhile.
    ASSERT_TRUE(store->SetString("after", "written-during-the-checkpoint"));
    // Checkpoint() returning true does not mean that the main file is up to date; it may be
    // examined only after this wait.
    ASSERT_TRUE(store->WaitForCheckpoint());
    EXPECT_NE(ReadFile(file).find(marker), std::string::npos);
    EXPECT_EQ(store->GetString("after", ""), "written-during-the-checkpoint");
    // The value written while the first checkpoint was running may have missed it, so a second one
    // is needed before looking for it in the main file.
    ASSERT_TRUE(store->Checkpoint());
    ASSERT_TRUE(store->WaitForCheckpoint());
    EXPECT_NE(ReadFile(file).find("written-during-the-checkpoint"), std::string::npos);
    store.reset();
    EXPECT_EQ(Open()->GetString("after", ""), "written-during-the-checkpoint");
}

// A file that is not a usable store is kept under another name, byte for
// byte, and a fresh store takes its place.
TEST_F(PreferencesStoreTest, DamagedFileIsMovedAsideAndReplaced) {
    fs::path file = folder / PreferencesStore::kFileName;
    struct Case {
        const char* name;
        // Leaves a bad file under the store's name; it runs in a folder the loop has just emptied.
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"not a database", [&] { WriteFile(file, std::string(5000, 'k') + "not sqlite"); }},
        {"another program's database",
         [&] {
             Sql(file,
                 "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('a', 1);");
         }},
        // Marked as ours ("KIVO" as application id) but with other columns.
        {"prefs table of another shape",
         [&] {
             Sql(file,
                 "CREATE TABLE prefs(k, v); PRAGMA application_id = 1263097423; "
                 "PRAGMA user_version = 1;");
         }},
        {"prefs table with the right names and other types",
         [&] {
             Sql(file,
                 "CREATE TABLE prefs(key INTEGER, type INTEGER, value INTEGER); "
                 "PRAGMA application_id = 1263097423; PRAGMA user_version = 1;");
         }},
        // Found by fuzzing: pages that pass the quick check, rows out of key
        // order (the table's pages swapped with another's), which lookups miss.
        {"rows out of key order",
         [&] {
             // Page 1 holds the schema, so prefs starts on page 2 and other on page 3, and the
             // last UPDATE swaps the two. prefs then reads a tree stored in descending order, c,
             // b, a, where a lookup expects a, b, c and turns the wrong way.
             Sql(file,
                 "CREATE TABLE prefs("
                 "  key TEXT PRIMARY KEY NOT NULL,"
                 "  type TEXT NOT NULL,"
                 "  value NOT NULL,"
                 "  CHECK ((type = 'int' AND typeof(value) = 'integer')"
                 "      OR (type = 'float' AND typeof(value) = 'real')"
                 "      OR (type = 'string' AND typeof(value) = 'text'))"
                 ") WITHOUT ROWID;"
                 "CREATE TABLE other(key TEXT NOT NULL, type TEXT NOT NULL, value NOT NULL,"
                 "  PRIMARY KEY(key DESC)) WITHOUT ROWID;"
                 "INSERT INTO other VALUES ('a', 'int', 1), ('b', 'int', 2), ('c', 'int', 3);"
                 "PRAGMA application_id = 1263097423; PRAGMA user_version = 1;"
                 "PRAGMA writable_schema = 1;"
                 "UPDATE sqlite_schema SET rootpage = CASE name WHEN 'prefs' THEN 3 ELSE 2 END;");
         }},
        {"damaged page",
         [&] {
             {
                 // The inner block closes the store before its file is read and rewritten, so no
                 // open connection can write over the damage. The 300 rows make the file longer
                 // than the three pages needed below.
                 auto store = PreferencesStore::Open(folder.path());
                 for (int i = 0; i < 300; ++i) {
                     store->SetInt("key-" + std::to_string(i), i);
                 }
             }
             std::string bytes = ReadFile(file);
             ASSERT_GT(bytes.size(), 3u * 4096);
             // Overwrites bytes 8192 to 12287, the third page of 4096. The first page with the
             // header stays intact, so the file still looks like a database and the damage must be
             // found further in.
             std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\xff');
             WriteFile(file, bytes);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder; files moved aside or logs left by the case before
        // would upset the count of one below.
        for (const auto& e : fs::directory_iterator(folder.path())) {
            fs::remove_all(e.path());
        }
        c.damage();
        const std::string before = ReadFile(file);
        ASSERT_FALSE(before.empty());

        LogCapture log;
        auto store = Open();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it to"));
        auto aside = MovedAside(folder.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), before);

        EXPECT_TRUE(store->Entries().empty());
        EXPECT_TRUE(store->SetInt("fresh", 5));
        store.reset();
        // Drops the error logged by the first opening, so the count below covers only the second,
        // which must accept the replacement quietly and move nothing more aside.
        log.Clear();
        store = Open();
        EXPECT_EQ(store->GetInt("fresh", 0), 5);
        EXPECT_EQ(log.Count(LogLevel::Error), 0u);
        EXPECT_EQ(MovedAside(folder.path()).size(), 1u);
    }
}

TEST_F(PreferencesStoreTest, PathThatCannotBeOpenedIsMovedAside) {
    // A folder stands where the database file should be. SQLite cannot open it, and it is moved as
    // a whole with its contents.
    fs::create_directory(folder / PreferencesStore::kFileName);
    WriteFile(folder / PreferencesStore::kFileName / "inside", "kept");
    LogCapture log;
    auto store = Open();
    EXPECT_TRUE(store->SetInt("fresh", 1));
    auto aside = MovedAside(folder.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0] / "inside"), "kept");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it to"));
}

TEST_F(PreferencesStoreTest, FolderThatCannotHoldAStoreIsAnError) {
    WriteFile(folder / "plain-file", "x");
    fs::path bad = folder / "plain-file";
    try {
        // Here the parent is a plain file, so no fresh store could be created inside it either.
        // Open must throw, name the database path it tried, and leave the file alone.
        PreferencesStore::Open(bad);
        FAIL() << "expected PreferencesError";
    } catch (const PreferencesError& e) {
        EXPECT_NE(std::string(e.what()).find((bad / "prefs.db").string()), std::string::npos);
    }
    EXPECT_EQ(ReadFile(bad), "x");
}

// A connection that holds the write lock of the store's file.
class WriteLock {
  public:
    explicit WriteLock(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the
        // first write and leave the file unlocked until then.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { Release(); }
    // Can be called early to end the lock within a test. Clearing the pointer makes the later call
    // from the destructor do nothing.
    void Release() {
        if (db_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }

  private:
    sqlite3* db_ = nullptr;
};

// A write that finds the file locked does not wait: it is kept, read back,
// listed, and written at the first checkpoint after the lock goes.
TEST_F(PreferencesStoreTest, WritesThatFindTheFileLockedAreKeptAndRetried) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("CurrentLevel", 4));
    WriteLock lock(folder / PreferencesStore::kFileName);
    LogCapture log;
    EXPECT_FALSE(store->SetInt("CurrentLevel", 5));
    EXPECT_FALSE(store->SetString("PlayerName", "Pip"));
    EXPECT_FALSE(store->SetInt("CurrentLevel", 6));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);  // once per reason, not per write
    EXPECT_EQ(store->GetInt("CurrentLevel", 0), 6);
    EXPECT_EQ(store->GetString("PlayerName", ""), "Pip");
    // Kept values stand in front of those in the file: the file still holds CurrentLevel 4, but
    // the list shows 6.
    EXPECT_EQ(store->Entries(),
              (std::vector<PrefEntry>{{"CurrentLevel", 6}, {"PlayerName", std::string("Pip")}}));
    // Counts keys, not failed writes: three writes failed, two of them to CurrentLevel.
    EXPECT_EQ(store->unsaved(), 2u);
    EXPECT_NE(store->problem().find("locked"), std::string::npos) << store->problem();
    // A checkpoint that still finds the lock fails and gives up none of the kept values.
    EXPECT_FALSE(store->Checkpoint());
    EXPECT_EQ(store->unsaved(), 2u);

    lock.Release();
    // The checkpoint first writes the kept values, so it is also the retry. Only the latest value
    // of each key matters: CurrentLevel becomes 6, and 5 is never needed.
    EXPECT_TRUE(store->Checkpoint());
    EXPECT_EQ(store->unsaved(), 0u);
    EXPECT_EQ(store->problem(), "");
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetInt("CurrentLevel", 0), 6);
    EXPECT_EQ(store->GetString("PlayerName", ""), "Pip");
}

// A full disk, as SQLite sees it when the database may not grow: writes fail
// without losing the values, and land once there is room again.
TEST_F(PreferencesStoreTest, WritesThatFindTheDiskFullAreKeptAndRetried) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("CurrentLevel", 7));
    ASSERT_TRUE(store->Checkpoint());
    sqlite3* db = store->database();
    // The limit belongs to a connection, so it has to be set on the store's own handle. SQLite
    // does not lower it below the present size, so 1 means that the database cannot grow by a
    // single page.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    // 64 KiB cannot fit in the space left on existing pages, so this write needs new ones and must
    // fail.
    const std::string big(64 * 1024, 'x');
    LogCapture log;
    EXPECT_FALSE(store->SetString("PlayerName", big));
    store->SetInt("CurrentLevel", 8);  // small enough to fit, or kept with the rest
    EXPECT_EQ(store->GetString("PlayerName", ""), big);
    EXPECT_EQ(store->GetInt("CurrentLevel", 0), 8);
    // At least one, because the small write may have found room or may have been kept as well.
    EXPECT_GE(store->unsaved(), 1u);
    EXPECT_NE(store->problem().find("full"), std::string::npos) << store->problem();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(store->Checkpoint());

    // Raising the limit on the same connection stands for space being freed; the checkpoint after
    // it must then save what was kept.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(store->Checkpoint());
    EXPECT_EQ(store->unsaved(), 0u);
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetString("PlayerName", ""), big);
    EXPECT_EQ(store->GetInt("CurrentLevel", 0), 8);
}

TEST_F(PreferencesStoreTest, ValuesThatCannotBeWrittenByCloseAreReported) {
    auto store = Open();
    WriteLock lock(folder / PreferencesStore::kFileName);
    EXPECT_FALSE(store->SetInt("CoinsCount", 30));
    // Capturing starts after the failed write, so the error found below can only come from Close.
    LogCapture log;
    // The lock is still held, so the value cannot be saved at the last moment either, and Close
    // returns false.
    EXPECT_FALSE(store->Close());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "1 value(s) could not be saved"));
}

// Files this process may not read or write are refused as they are, never
// moved aside: they hold someone's progress.
TEST_F(PreferencesStoreTest, FilesOfAnotherUserAreRefusedAndKept) {
    fs::path file = folder / PreferencesStore::kFileName;
    struct Case {
        const char* name;
        fs::perms mode;
        const char* reason;
        // Whether OpenReadOnly should succeed: a file that may be read but not written is refused
        // by Open yet can still be read.
        bool readable;
    };
    const Case cases[] = {
        {"unreadable", fs::perms::owner_write, "Permission denied", false},
        {"read-only", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         "Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(folder.path())) {
            fs::remove_all(e.path());
        }
        // The temporary store is destroyed at the end of this statement, so the file is closed
        // before its bytes are saved and its mode changed.
        Open()->SetInt("CurrentLevel", 9);
        const std::string before = ReadFile(file);
        fs::permissions(file, c.mode);
        // The folder is opened to everyone, so the refusal comes from the mode of the file and not
        // from the folder around it.
        fs::permissions(folder.path(), fs::perms::all);
        AsOtherUser([&] {
            try {
                PreferencesStore::Open(folder.path());
                ADD_FAILURE() << "expected PreferencesError";
            } catch (const PreferencesError& e) {
                EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos);
            }
            if (c.readable) {
                auto reader = PreferencesStore::OpenReadOnly(folder.path());
                ASSERT_TRUE(reader);
                EXPECT_EQ(reader->GetInt("CurrentLevel", 0), 9);
            } else {
                EXPECT_THROW(PreferencesStore::OpenReadOnly(folder.path()), PreferencesError);
            }
        });
        EXPECT_TRUE(MovedAside(folder.path()).empty());
        EXPECT_EQ(ReadFile(file), before);
    }
}

// Opening to read changes nothing: no file appears, a damaged or empty one stays.
TEST_F(PreferencesStoreTest, OpeningToReadChangesNothing) {
    // Null means that there is no store yet, while an unusable file throws. Callers can thus tell
    // "nothing saved" from "cannot be read".
    EXPECT_EQ(PreferencesStore::OpenReadOnly(folder.path()), nullptr);
    EXPECT_TRUE(fs::is_empty(folder.path()));

    fs::path file = folder / PreferencesStore::kFileName;
    WriteFile(file, std::string(5000, 'k'));
    EXPECT_THROW(PreferencesStore::OpenReadOnly(folder.path()), PreferencesError);
    EXPECT_TRUE(MovedAside(folder.path()).empty());
    EXPECT_EQ(ReadFile(file), std::string(5000, 'k'));

    // A file created by a run stopped before it wrote its table holds nothing yet.
    WriteFile(file, "");
    // An empty file counts as no store, the same as a missing one, and is not filled in.
    EXPECT_EQ(PreferencesStore::OpenReadOnly(folder.path()), nullptr);
    EXPECT_EQ(ReadFile(file), "");

    fs::remove(file);
    Open()->SetInt("k", 1);
    auto reader = PreferencesStore::OpenReadOnly(folder.path());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Entries(), (std::vector<PrefEntry>{{"k", 1}}));
    // The write is refused by the reader, and opening the file anew still gives 1, so nothing
    // reached it.
    EXPECT_FALSE(reader->SetInt("k", 2));
    EXPECT_EQ(PreferencesStore::Open(folder.path())->GetInt("k", 0), 1);
}

TEST(PreferencesTest, FacadeFallsBackToMemory) {
    TempFolder folder;
    // The facade's store is shared by the whole process, so whatever an earlier test left open is
    // closed first.
    Preferences::Close();
    Preferences::SetInt("k", 1);  // no store opened: an in-memory one
    EXPECT_EQ(Preferences::GetInt("k", 0), 1);
    // Replaces the current in-memory store with an empty one, so the value 1 set above is gone.
    Preferences::OpenInMemory();
    EXPECT_EQ(Preferences::GetInt("k", 0), 0);

    ASSERT_TRUE(Preferences::Open(folder.path()));
    Preferences::SetFloat("f", 0.5f);
    Preferences::SetString("s", "v");
    EXPECT_EQ(Preferences::Current().path(), folder / "prefs.db");
    EXPECT_TRUE(Preferences::Checkpoint());
    Preferences::Close();
    // After Close the facade is back on an empty in-memory store, so the saved 0.5 is out of reach
    // until the folder is opened again.
    EXPECT_EQ(Preferences::GetFloat("f", 0), 0.0f);
    ASSERT_TRUE(Preferences::Open(folder.path()));
    EXPECT_EQ(Preferences::GetFloat("f", 0), 0.5f);
    EXPECT_EQ(Preferences::GetString("s", ""), "v");
    // Only "f" and "s" are there; "k" was set while the store was in memory and never reached the
    // file.
    EXPECT_EQ(Preferences::Entries().size(), 2u);

    WriteFile(folder / "plain-file", "x");
    LogCapture log;
    // A failed Open returns false and leaves a working in-memory store, recognised by its empty
    // path, so later calls still have somewhere to keep values.
    EXPECT_FALSE(Preferences::Open(folder / "plain-file"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "in-memory"));
    EXPECT_TRUE(Preferences::Current().path().empty());
    Preferences::SetInt("k", 3);
    EXPECT_EQ(Preferences::GetInt("k", 0), 3);
    Preferences::Close();
}

// A writer killed mid-stream loses no write that had returned, and leaves a
// file that opens cleanly.
TEST(PreferencesCrashTest, KilledWriterKeepsEveryReturnedWrite) {
    TempFolder folder;
    // Rounds the child must report before it is killed; one round is three writes and one report.
    constexpr int kAcksBeforeKill = 400;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        try {
            auto store = PreferencesStore::Open(folder.path());
            for (int i = 0;; ++i) {
                // The report goes out only after all three writes have returned true, so a
                // reported number vouches for all three.
                bool ok = store->SetInt("key-" + std::to_string(i), i) &&
                          store->SetInt("counter", i) &&
                          store->SetString("last", "value-" + std::to_string(i));
                if (!ok || write(pipeFds[1], &i, sizeof i) != sizeof i) {
                    // The child leaves by _exit so that it does not run the cleanup or the test
                    // framework inherited from the parent. Codes 3 and 4 tell a failed write or
                    // report from an exception.
                    _exit(3);
                }
            }
        } catch (...) {
        }
        _exit(4);
    }
    // The parent must close its copy of the writing end, or the read below would never see the end
    // of the pipe once the child is dead.
    close(pipeFds[1]);
    int acked = -1, received = 0, value = 0;
    // The loop goes on after the kill to collect reports already in the pipe, since those writes
    // had returned too. It ends when the pipe is empty and the child's end is closed.
    while (read(pipeFds[0], &value, sizeof value) == sizeof value) {
        EXPECT_EQ(value, acked + 1);
        acked = value;
        if (++received == kAcksBeforeKill) {
            kill(child, SIGKILL);
        }
    }
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit with code 3 or 4 would mean that the child stopped by itself, before the kill this
    // test is about.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Rounds are numbered from 0, so 400 reports mean that the last number is at least 399.
    ASSERT_GE(acked, kAcksBeforeKill - 1);

    LogCapture log;
    auto store = PreferencesStore::Open(folder.path());
    // Recovering the log after a kill is ordinary work for SQLite and must not be reported as
    // damage.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(MovedAside(folder.path()).empty());
    EXPECT_TRUE(store->CheckIntegrity());
    for (int i = 0; i <= acked; ++i) {
        ASSERT_EQ(store->GetInt("key-" + std::to_string(i), -1), i) << "write " << i << " lost";
    }
    // The writes after the last report may or may not have landed.
    int counter = store->GetInt("counter", -1);
    // The child reports each round before starting the next, so it can be at most one round ahead
    // of the last report.
    EXPECT_GE(counter, acked);
    EXPECT_LE(counter, acked + 1);
    // Checked apart from the counter because the kill may fall between the two writes: with 410
    // reported last, the counter may be 411 while this is still "value-410".
    std::string last = store->GetString("last", "");
    EXPECT_TRUE(last == "value-" + std::to_string(acked) ||
                last == "value-" + std::to_string(acked + 1))
        << last;
}

}  // namespace
}  // namespace kivo
