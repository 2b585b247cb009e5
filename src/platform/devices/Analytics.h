#pragma once

// The analytics SDKs of this platform: stand-ins of our own with the calls a
// phone's analytics SDKs offer the game. Both write what they are given to
// the analytics log (AnalyticsLog): the event-reporting SDK named events with
// their parameters, the progression-reporting SDK level progression and
// design events. Frame thread only.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kivo {

// A report's parameters by name, kept in the order they were first set.
class AnalyticsParameters {
  public:
    using Value = std::variant<int, float, std::string>;

    // Sets `key`, replacing its value where it is already set.
    void Set(const std::string& key, Value value);
    std::optional<Value> Get(const std::string& key) const;
    const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }
    // A JSON object: {"key":value,...}.
    std::string ToJson() const;

  private:
    std::vector<std::pair<std::string, Value>> entries_;
};

enum class ProgressionStatus { Start, Complete };

// The event-reporting SDK. Reports wait in a buffer until they are sent.
class EventAnalytics {
  public:
    static void ReportEvent(const std::string& name, const AnalyticsParameters& parameters);
    // Sends the buffered reports now.
    static void SendBufferedEvents();
};

// The progression-reporting SDK.
class ProgressionAnalytics {
  public:
    static void Initialize();
    static void ProgressionEvent(ProgressionStatus status, const std::string& progression);
    static void DesignEvent(const std::string& name);
    static void DesignEvent(const std::string& name, const AnalyticsParameters& parameters);
};

struct AnalyticsLogSettings {
    // The size past which the file is rotated.
    int maxBytes = 1 << 20;

    template <typename Fields>
    void Describe(Fields& field) {
        field("maxBytes", maxBytes);
    }
};

// Where both SDKs put their reports: one JSON object per line,
//   {"time":"2026-05-05T17:30:00Z","sdk":"events","call":"reportEvent",
//    "name":"level_start","parameters":{"level":3}}
// ("sdk" is "events" or "progression"; progression events add "status").
// Lines wait in memory and are written whole at a flush (the event SDK's
// send, a full buffer, Close), so the file never holds a torn line: a write
// that fails part-way is cut back to the last whole line. A failing write is
// logged once (until a write succeeds again) and its lines are dropped; the
// game goes on. When the file would grow past maxBytes it is renamed to
// "analytics.1.jsonl" (replacing an older one) and a new file begins.
//
// Until Open (and after Close) the lines are kept in memory only.
class AnalyticsLog {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kRotatedFileName = "analytics.1.jsonl";
    static constexpr size_t kDefaultMaxBytes = 1 << 20;
    static_assert(kDefaultMaxBytes == static_cast<size_t>(AnalyticsLogSettings{}.maxBytes));
    static constexpr size_t kFlushBytes = 64 << 10;

    static void Open(const std::filesystem::path& folder, size_t maxBytes = kDefaultMaxBytes);
    // The rotation size from now on (at least 4 KiB).
    static void Configure(const AnalyticsLogSettings& settings);
    // Flushes, then keeps lines in memory again.
    static void Close();
    static void Flush();
    // The lines reported while in memory since the last Open or Close (the
    // latest 10000).
    static std::vector<std::string> MemoryLines();
    // The file being written; empty in memory.
    static std::filesystem::path path();

    // Adds one report (a JSON object) to the buffer.
    static void Append(std::string line);
};

// Keeps the analytics log in `folder` while it lives (a run of the game).
class ScopedAnalyticsLog {
  public:
    explicit ScopedAnalyticsLog(const std::filesystem::path& folder) { AnalyticsLog::Open(folder); }
    ~ScopedAnalyticsLog() { AnalyticsLog::Close(); }
    ScopedAnalyticsLog(const ScopedAnalyticsLog&) = delete;
    ScopedAnalyticsLog& operator=(const ScopedAnalyticsLog&) = delete;
};

}  // namespace kivo
