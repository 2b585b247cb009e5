#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kivo {

enum class LogLevel { Info, Warning, Error };

struct LogRecord {
    LogLevel level;
    std::string text;
};

// Game-facing logging on spdlog. Texts are logged as they stand; callers that
// need arguments format first with Format().
class Log {
  public:
    static void Info(const std::string& text);
    static void Warning(const std::string& text);
    static void Error(const std::string& text);

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Info(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Warning(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Error(fmt::format(f, std::forward<Args>(args)...));
    }

    // The lowest level the console (stderr) shows: Info (the default) shows
    // everything; the commands keep stdout for their own output.
    static void SetConsoleLevel(LogLevel level);

    // Every record, from Info up, also goes to `file` (appended), whatever
    // the console shows. Past maxBytes the file is renamed with ".1" before
    // its extension (older ones move up, keptFiles of them are kept) and a
    // new one begun. Returns false, logging why, when it cannot be written.
    static constexpr size_t kFileMaxBytes = 1024 * 1024;
    static constexpr size_t kFilesKept = 3;
    static bool OpenFile(const std::filesystem::path& file, size_t maxBytes = kFileMaxBytes,
                         size_t keptFiles = kFilesKept);
    // Writes out and closes the file; records go to the console only again.
    static void CloseFile();
};

// The log file `kivo.log` of a data folder, open while it lives.
class ScopedLogFile {
  public:
    static constexpr const char* kFileName = "kivo.log";
    explicit ScopedLogFile(const std::filesystem::path& folder) {
        Log::OpenFile(folder / kFileName);
    }
    ~ScopedLogFile() { Log::CloseFile(); }
    ScopedLogFile(const ScopedLogFile&) = delete;
    ScopedLogFile& operator=(const ScopedLogFile&) = delete;
};

// Collects every record logged while it lives; tests read what was logged.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> Records() const;
    bool Contains(LogLevel level, const std::string& fragment) const;
    size_t Count(LogLevel level) const;
    void Clear();

    struct Sink;

  private:
    std::shared_ptr<Sink> sink_;
};

}  // namespace kivo
