#pragma once

#include <fmt/format.h>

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

    // Sends log output to stderr only from warnings up (the command-line tools
    // keep stdout for their own output).
    static void SetQuiet(bool quiet);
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
