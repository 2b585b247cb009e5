/*
 * Turns analytics calls into single-line JSON reports and stores them in a size-limited log. The
 * two SDK classes build a line with Report, add their own fields and pass it through Add to
 * AnalyticsLog::Append. One process-wide LogState decides where it goes: with no folder set it
 * joins a bounded list in memory, otherwise a buffer that Flush rotates and writes to the file.
 * That state has no lock, so all calls belong on one thread, and Open has to come before reports
 * that should reach the disk.
 */
#include "platform/devices/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/base/Clock.h"
#include "platform/base/LocalTime.h"
#include "platform/base/Log.h"
#include "platform/loop/Application.h"

namespace kivo {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

struct LogState {
    fs::path folder;  // empty: in memory
    size_t maxBytes = AnalyticsLog::kDefaultMaxBytes;
    std::string buffer;
    std::vector<std::string> memory;
    bool failing = false;
};

LogState& State() {
    static LogState state;
    return state;
}

Json ToJsonValue(const AnalyticsParameters& parameters) {
    Json object = Json::object();
    for (const auto& [key, value] : parameters.entries()) {
        // The visit stores the value as the type it holds, so numbers stay unquoted in the JSON. A
        // float is widened to double, so 0.1f is written as 0.10000000149011612.
        std::visit([&object, &k = key](const auto& v) { object[k] = v; }, value);
    }
    return object;
}

Json Report(const char* sdk, const char* call) {
    Json line = Json::object();
    line["time"] = LocalTime::FormatUtc(Clock::UtcNowSeconds());
    line["sdk"] = sdk;
    line["call"] = call;
    return line;
}

void Add(const Json& line) {
    // Without indentation, and with line breaks inside strings escaped, a report always takes
    // exactly one line. The replace handler substitutes invalid UTF-8, where the default would
    // throw.
    AnalyticsLog::Append(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Failed(const fs::path& file, const std::string& reason) {
    LogState& s = State();
    if (!s.failing) {
        Log::Error("Analytics: cannot write {}: {}; these reports are dropped", file.string(),
                   reason);
    }
    s.failing = true;
}

// Moves a file that `incoming` more bytes would take past the limit aside.
void RotateIfFull(const fs::path& file, size_t incoming) {
    LogState& s = State();
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // A missing file sets `ec` and needs no rotation. With a limit of 1048576, a file of 1040000
    // bytes and 10000 incoming are moved aside. An empty file never is, so a batch larger than the
    // limit still gets written.
    if (ec || size == 0 || size + incoming <= s.maxBytes) {
        return;
    }
    fs::rename(file, s.folder / AnalyticsLog::kRotatedFileName, ec);
    if (ec) {
        Log::Warning("Analytics: cannot rotate {}: {}", file.string(), ec.message());
    }
}

// Appends `data` to `file` in whole: on any failure the file is cut back to
// the length it had.
bool WriteWhole(const fs::path& file, const std::string& data, std::string* reason) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    size_t done = 0;
    bool ok = true;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            *reason = n < 0 ? std::strerror(errno) : "nothing written";
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // If 300 of 800 bytes reach a file that held 500, it is cut from 800 back to 500, which
    // removes the partial batch.
    if (!ok && done > 0 && sized) {
        (void)::ftruncate(fd, before.st_size);
    }
    if (::close(fd) != 0 && ok) {
        *reason = std::strerror(errno);
        ok = false;
    }
    return ok;
}

}  // namespace

void AnalyticsParameters::Set(const std::string& key, Value value) {
    // A linear search keeps the first position of a key: setting a=1, b=2, a=3 leaves a=3, b=2.
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

std::optional<AnalyticsParameters::Value> AnalyticsParameters::Get(const std::string& key) const {
    for (const auto& entry : entries_) {
        if (entry.first == key) {
            return entry.second;
        }
    }
    return std::nullopt;
}

std::string AnalyticsParameters::ToJson() const {
    return ToJsonValue(*this).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void EventAnalytics::ReportEvent(const std::string& name, const AnalyticsParameters& parameters) {
    Json line = Report("events", "reportEvent");
    line["name"] = name;
    line["parameters"] = ToJsonValue(parameters);
    Add(line);
}

void EventAnalytics::SendBufferedEvents() {
    AnalyticsLog::Flush();
}

void ProgressionAnalytics::Initialize() {
    Add(Report("progression", "initialize"));
}

void ProgressionAnalytics::ProgressionEvent(ProgressionStatus status,
                                            const std::string& progression) {
    Json line = Report("progression", "progressionEvent");
    line["name"] = progression;
    line["status"] = status == ProgressionStatus::Start ? "Start" : "Complete";
    Add(line);
}

void ProgressionAnalytics::DesignEvent(const std::string& name) {
    Json line = Report("progression", "designEvent");
    line["name"] = name;
    Add(line);
}

void ProgressionAnalytics::DesignEvent(const std::string& name,
                                       const AnalyticsParameters& parameters) {
    Json line = Report("progression", "designEvent");
    line["name"] = name;
    line["parameters"] = ToJsonValue(parameters);
    Add(line);
}

void AnalyticsLog::Open(const fs::path& folder, size_t maxBytes) {
    // Lines kept in memory reach the file before the application may be ended.
    static const Application::ListenerId flusher = Application::AddPauseListener([](bool paused) {
        // The static registers this listener once however often Open runs. Flush looks up the
        // folder at the time of the pause, so the listener serves whichever log is open then and
        // does nothing in memory mode.
        if (paused) {
            Flush();
        }
    });
    (void)flusher;
    // Close must run before the folder changes, or lines buffered for the old log would land in
    // the new one.
    Close();
    LogState& s = State();
    s.folder = folder;
    s.maxBytes = maxBytes;
    s.memory.clear();
    s.failing = false;
}

void AnalyticsLog::Configure(const AnalyticsLogSettings& settings) {
    // Open sets the limit again, so a configured size lasts only until the next Open.
    State().maxBytes = static_cast<size_t>(std::max(4096, settings.maxBytes));
}

void AnalyticsLog::Close() {
    Flush();
    LogState& s = State();
    s.folder.clear();
    s.memory.clear();
    s.failing = false;
}

void AnalyticsLog::Append(std::string line) {
    LogState& s = State();
    if (s.folder.empty()) {
        constexpr size_t kMemoryLines = 10000;
        if (s.memory.size() >= kMemoryLines) {
            s.memory.erase(s.memory.begin());
        }
        s.memory.push_back(std::move(line));
        return;
    }
    s.buffer += line;
    s.buffer += '\n';
    if (s.buffer.size() >= kFlushBytes) {
        Flush();
    }
}

void AnalyticsLog::Flush() {
    LogState& s = State();
    if (s.folder.empty() || s.buffer.empty()) {
        return;
    }
    const fs::path file = s.folder / kFileName;
    RotateIfFull(file, s.buffer.size());
    std::string reason;
    if (WriteWhole(file, s.buffer, &reason)) {
        s.failing = false;
    } else {
        Failed(file, reason);
    }
    // Cleared after a failed write too, so that a lasting failure cannot make the buffer grow
    // without end.
    s.buffer.clear();
}

std::vector<std::string> AnalyticsLog::MemoryLines() {
    return State().memory;
}

fs::path AnalyticsLog::path() {
    const LogState& s = State();
    return s.folder.empty() ? fs::path() : s.folder / kFileName;
}

}  // namespace kivo
