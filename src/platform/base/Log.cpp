/*
 * Sends every record through one spdlog logger, made on first use, to a changing list of sinks.
 * The console sink is there from the start, the file sink between OpenFile and CloseFile, and one
 * more for each living LogCapture. Levels are narrowed on the console sink alone, so the file and
 * the captures still receive what the console hides.
 */
#include "platform/base/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <algorithm>

namespace kivo {

// base_sink holds its mutex while it calls sink_it_, so records logged from several threads are
// appended one at a time.
struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<LogRecord> records;

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // Anything from err up, critical included, counts as Error.
        LogLevel level = msg.level >= spdlog::level::err    ? LogLevel::Error
                         : msg.level == spdlog::level::warn ? LogLevel::Warning
                                                            : LogLevel::Info;
        // The payload is the bare text without time or level. It is copied because the message
        // only views it during the call.
        records.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}
};

namespace {

// Remembers which of the logger's sinks is which, so that each can be adjusted or removed by
// itself.
struct Sinks {
    std::shared_ptr<spdlog::sinks::sink> console;
    std::shared_ptr<spdlog::sinks::sink> file;
};

Sinks& TheSinks() {
    static Sinks sinks;
    return sinks;
}

std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // Set while the logger is being built, so the console sink exists once Logger() has
        // returned.
        TheSinks().console = console;
        auto l = std::make_shared<spdlog::logger>("kivo", console);
        l->set_level(spdlog::level::info);
        return l;
    }();
    return logger;
}

spdlog::level::level_enum SpdLevel(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Info(const std::string& text) {
    // The text goes in as an argument, not as the format, so braces in it are logged as they are.
    Logger()->info("{}", text);
}
void Log::Warning(const std::string& text) {
    Logger()->warn("{}", text);
}
void Log::Error(const std::string& text) {
    Logger()->error("{}", text);
}

void Log::SetConsoleLevel(LogLevel level) {
    // Called for its effect: before the first Logger() call the console pointer is null.
    Logger();
    TheSinks().console->set_level(SpdLevel(level));
}

bool Log::OpenFile(const std::filesystem::path& file, size_t maxBytes, size_t keptFiles) {
    // At most one file sink is attached, so a second OpenFile replaces the first file.
    CloseFile();
    std::shared_ptr<spdlog::sinks::sink> sink;
    try {
        sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), maxBytes,
                                                                      keptFiles);
    } catch (const spdlog::spdlog_ex& e) {
        // The old file is closed by now, so this reaches the console and any captures. Logging
        // simply goes on without a file.
        Error("Cannot write the log file {}: {}", file.string(), e.what());
        return false;
    }
    sink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    Logger()->sinks().push_back(sink);
    TheSinks().file = sink;
    // Each record is on disk at once, should the process end there.
    Logger()->flush_on(spdlog::level::info);
    Info("Log of kivo {} (process {})", KIVO_VERSION, static_cast<long>(::getpid()));
    return true;
}

void Log::CloseFile() {
    Sinks& sinks = TheSinks();
    if (!sinks.file) {
        return;
    }
    // The flush comes first; dropping the logger's reference and then this one destroys the sink,
    // which closes the file.
    sinks.file->flush();
    auto& all = Logger()->sinks();
    all.erase(std::remove(all.begin(), all.end(), sinks.file), all.end());
    sinks.file.reset();
}

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    Logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = Logger()->sinks();
    // Removes by pointer, so other captures alive at the same time keep collecting.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<LogRecord> LogCapture::Records() const {
    // A copy, which later records or Clear() do not change.
    return sink_->records;
}

bool LogCapture::Contains(LogLevel level, const std::string& fragment) const {
    for (const auto& r : Records()) {
        if (r.level == level && r.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    auto records = Records();
    return static_cast<size_t>(std::count_if(records.begin(), records.end(),
                                             [&](const LogRecord& r) { return r.level == level; }));
}

void LogCapture::Clear() {
    sink_->records.clear();
}

}  // namespace kivo
