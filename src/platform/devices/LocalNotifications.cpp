/*
 * Stores notification channels and scheduled notifications in SQLite tables inside the preferences
 * database. Calls that use the current store go through Database, which creates the tables when
 * needed, and then run their SQL through the Statement wrapper. A channel has to be registered
 * before SendNotification accepts it. The overloads taking a PreferencesStore skip Database and
 * check for the tables instead, so that listing a store leaves it unchanged; both kinds share
 * ReadChannels and ReadScheduled.
 */
#include "platform/devices/LocalNotifications.h"

#include <sqlite3.h>

#include <string_view>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/prefs/Preferences.h"

namespace kivo {

namespace {

// The IF NOT EXISTS clauses let this run before every operation. AUTOINCREMENT keeps identifiers
// from being reused, so an old one cannot cancel a later notification. No foreign key ties a
// notification to its channel; SendNotification does that check itself.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notification_channels("
    "  id TEXT PRIMARY KEY NOT NULL,"
    "  name TEXT NOT NULL,"
    "  description TEXT NOT NULL,"
    "  importance INTEGER NOT NULL"
    ") WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS notifications("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  channel TEXT NOT NULL,"
    "  title TEXT NOT NULL,"
    "  body TEXT NOT NULL,"
    "  fire_time INTEGER NOT NULL,"
    "  repeat_seconds INTEGER,"
    "  scheduled_at INTEGER NOT NULL"
    ");";

// One prepared statement on the current store's database, finalised when it goes.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // When preparing fails, `s_` stays null and `rc_` keeps the error. Step then leaves `rc_`
        // alone, so callers can bind, step and test ok() just once at the end.
        rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr);
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // ROW and DONE are the successful results of a step, OK that of preparing.
    bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
    void Bind(int i, std::string_view text) {
        // A null pointer would bind SQL NULL, which the NOT NULL columns refuse, so an empty view
        // without data becomes an empty string. SQLITE_TRANSIENT makes SQLite copy the text, so it
        // need not outlive the call.
        sqlite3_bind_text(s_, i, text.data() ? text.data() : "", static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    void Bind(int i, int64_t value) { sqlite3_bind_int64(s_, i, value); }
    void BindNull(int i) { sqlite3_bind_null(s_, i); }
    // True while there is a row.
    bool Step() {
        if (!s_) {
            return false;
        }
        rc_ = sqlite3_step(s_);
        return rc_ == SQLITE_ROW;
    }
    std::string Text(int column) const {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
        // The byte count is asked for after the text, since fetching the text may convert the
        // column. Using it keeps any embedded zero bytes.
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s_, column)))
                    : std::string();
    }
    int64_t Int(int column) const { return sqlite3_column_int64(s_, column); }
    bool Null(int column) const { return sqlite3_column_type(s_, column) == SQLITE_NULL; }
    std::string Error() const {
        return std::string(sqlite3_errmsg(db_)) + " (code " + std::to_string(rc_) + ")";
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    int rc_ = SQLITE_OK;
};

// The current store's database with the service's tables in place; null
// (logged) when they cannot be made.
sqlite3* Database() {
    sqlite3* db = Preferences::Current().database();
    char* message = nullptr;
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
        Log::Error("Notifications: cannot prepare the store: {}", message ? message : "?");
        // The message is allocated by SQLite and has to be released with its own function, after
        // it was logged.
        sqlite3_free(message);
        return nullptr;
    }
    return db;
}

bool ChannelExists(sqlite3* db, const std::string& id) {
    Statement s(db, "SELECT 1 FROM notification_channels WHERE id = ?1");
    s.Bind(1, id);
    return s.Step();
}

}  // namespace

bool LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    sqlite3* db = Database();
    if (!db) {
        return false;
    }
    // The upsert changes an existing row in place: registering the same identifier twice leaves
    // one channel with the latest name, description and importance.
    Statement s(db,
                "INSERT INTO notification_channels(id, name, description, importance) "
                "VALUES (?1, ?2, ?3, ?4) ON CONFLICT(id) DO UPDATE SET name = excluded.name, "
                "description = excluded.description, importance = excluded.importance");
    s.Bind(1, channel.id);
    s.Bind(2, channel.name);
    s.Bind(3, channel.description);
    s.Bind(4, static_cast<int64_t>(channel.importance));
    s.Step();
    if (!s.ok()) {
        Log::Error("Notifications: cannot register the channel \"{}\": {}", channel.id, s.Error());
        return false;
    }
    return true;
}

std::optional<int> LocalNotifications::SendNotification(const LocalNotification& notification,
                                                        const std::string& channelId) {
    sqlite3* db = Database();
    if (!db) {
        return std::nullopt;
    }
    if (!ChannelExists(db, channelId)) {
        Log::Error("Notifications: no channel \"{}\"; the notification is not scheduled",
                   channelId);
        return std::nullopt;
    }
    Statement s(db,
                "INSERT INTO notifications(channel, title, body, fire_time, repeat_seconds, "
                "scheduled_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.Bind(1, channelId);
    s.Bind(2, notification.title);
    s.Bind(3, notification.text);
    s.Bind(4, notification.fireTime);
    if (notification.repeatInterval) {
        s.Bind(5, *notification.repeatInterval);
    } else {
        s.BindNull(5);
    }
    s.Bind(6, Clock::UtcNowSeconds());
    s.Step();
    if (!s.ok()) {
        Log::Error("Notifications: cannot schedule \"{}\": {}", notification.title, s.Error());
        return std::nullopt;
    }
    // Read straight after the insert, because the connection remembers only its latest inserted
    // row.
    return static_cast<int>(sqlite3_last_insert_rowid(db));
}

bool LocalNotifications::Cancel(int id) {
    sqlite3* db = Database();
    if (!db) {
        return false;
    }
    Statement s(db, "DELETE FROM notifications WHERE id = ?1");
    s.Bind(1, static_cast<int64_t>(id));
    s.Step();
    // ok() is needed as well: a failed delete could leave the count of an earlier statement. The
    // identifier is the primary key, so a successful delete changes one row or none.
    return s.ok() && sqlite3_changes(db) == 1;
}

namespace {

// Whether `db` has the service's tables (a store it never wrote to has not).
bool HasTables(sqlite3* db) {
    Statement s(db,
                "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                "name IN ('notification_channels', 'notifications')");
    // Both tables must be there; with only one the count is 1 and the store is read as empty.
    return s.Step() && s.Int(0) == 2;
}

std::vector<NotificationChannel> ReadChannels(sqlite3* db) {
    std::vector<NotificationChannel> out;
    if (!db || !HasTables(db)) {
        return out;
    }
    Statement s(db,
                "SELECT id, name, description, importance FROM notification_channels "
                "ORDER BY id");
    while (s.Step()) {
        out.push_back({s.Text(0), s.Text(1), s.Text(2), static_cast<int>(s.Int(3))});
    }
    return out;
}

std::vector<ScheduledNotification> ReadScheduled(sqlite3* db) {
    std::vector<ScheduledNotification> out;
    if (!db || !HasTables(db)) {
        return out;
    }
    // Notifications due at the same second come out in the order they were scheduled, by rising
    // identifier.
    Statement s(db,
                "SELECT id, channel, title, body, fire_time, repeat_seconds, scheduled_at "
                "FROM notifications ORDER BY fire_time, id");
    while (s.Step()) {
        ScheduledNotification n;
        n.id = static_cast<int>(s.Int(0));
        n.channelId = s.Text(1);
        n.notification.title = s.Text(2);
        n.notification.text = s.Text(3);
        n.notification.fireTime = s.Int(4);
        // NULL means no repeat. It is tested before Int reads the column, because Int would turn
        // NULL into 0, an interval of zero seconds.
        if (!s.Null(5)) {
            n.notification.repeatInterval = s.Int(5);
        }
        n.scheduledAt = s.Int(6);
        out.push_back(std::move(n));
    }
    return out;
}

}  // namespace

std::vector<NotificationChannel> LocalNotifications::Channels() {
    return ReadChannels(Database());
}

std::vector<ScheduledNotification> LocalNotifications::Scheduled() {
    return ReadScheduled(Database());
}

std::vector<NotificationChannel> LocalNotifications::Channels(const PreferencesStore& store) {
    return ReadChannels(store.database());
}

std::vector<ScheduledNotification> LocalNotifications::Scheduled(const PreferencesStore& store) {
    return ReadScheduled(store.database());
}

}  // namespace kivo
