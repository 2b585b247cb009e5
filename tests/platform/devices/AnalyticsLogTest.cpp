/*
 * Checks the JSON lines that the analytics calls leave in a file or in memory. Reports wait until
 * a send, a flush or a close writes them; EventAnalytics and ProgressionAnalytics share the one
 * AnalyticsLog. The fixture fixes the clock so that whole lines can be compared, and closes the
 * log before its temporary folder goes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/devices/Analytics.h"
#include "support/TempFolder.h"

namespace kivo::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    // A missing file gives an empty list, the same as an empty file. getline drops the final
    // newline without adding an empty last line.
    std::istringstream in(fs::exists(file) ? ReadFile(file) : "");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class AnalyticsLogTest : public ::testing::Test {
  protected:
    void SetUp() override { Clock::SetNowForTests(1777968000); }
    void TearDown() override {
        AnalyticsLog::Close();
        Clock::ClearNowForTests();
    }
    static void ReportLevel(int level) {
        AnalyticsParameters p;
        p.Set("level", level);
        EventAnalytics::ReportEvent("level_start", p);
    }

    TempFolder folder;
    fs::path file = folder / AnalyticsLog::kFileName;
};

TEST_F(AnalyticsLogTest, EachCallIsOneJsonLineWithTimeSdkCallNameAndParameters) {
    AnalyticsLog::Open(folder.path());
    ProgressionAnalytics::Initialize();
    AnalyticsParameters p;
    p.Set("days since reg", 0);
    p.Set("time_spent", 12.5f);
    p.Set("level", 3);
    p.Set("level", 4);  // set again: replaced in place
    EventAnalytics::ReportEvent("level_complete", p);
    ProgressionAnalytics::ProgressionEvent(ProgressionStatus::Complete, "4");
    ProgressionAnalytics::DesignEvent("store_opened");
    EXPECT_FALSE(fs::exists(file)) << "nothing is written before a send";
    // One send writes the progression lines as well as the event's, in the order of the calls.
    EventAnalytics::SendBufferedEvents();
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              R"({"time":"2026-05-05T08:00:00Z","sdk":"progression","call":"initialize"})");
    EXPECT_EQ(lines[1],
              R"({"time":"2026-05-05T08:00:00Z","sdk":"events","call":"reportEvent",)"
              R"("name":"level_complete","parameters":{"days since reg":0,"time_spent":12.5,)"
              R"("level":4}})");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["status"], "Complete");
    EXPECT_EQ(nlohmann::json::parse(lines[3])["name"], "store_opened");
    // Without parameters the key is left out, not written as an empty object.
    EXPECT_FALSE(nlohmann::json::parse(lines[3]).contains("parameters"));
}

TEST_F(AnalyticsLogTest, AFullFileIsRotatedAndNoLineIsTorn) {
    AnalyticsLog::Open(folder.path(), 2000);
    // A line here is about 115 bytes, so 2000 bytes hold 17 of them and 100 reports need several
    // rotations.
    for (int i = 0; i < 100; ++i) {
        ReportLevel(i);
        AnalyticsLog::Flush();
    }
    EXPECT_LE(fs::file_size(file), 2000u);
    EXPECT_LE(fs::file_size(folder / AnalyticsLog::kRotatedFileName), 2000u);
    auto rotated = Lines(folder / AnalyticsLog::kRotatedFileName);
    auto current = Lines(file);
    // The rotated file holds the older lines, so it goes first to keep the levels in order.
    rotated.insert(rotated.end(), current.begin(), current.end());
    ASSERT_GT(rotated.size(), 10u);
    // The lines left must be the newest, without a gap: with 30 of them, the levels run from 70 to
    // 99. A torn line would fail to parse.
    int expected = 100 - static_cast<int>(rotated.size());
    for (const std::string& line : rotated) {
        EXPECT_EQ(nlohmann::json::parse(line)["parameters"]["level"], expected++);
    }
    EXPECT_EQ(ReadFile(file).back(), '\n');
}

TEST_F(AnalyticsLogTest, AWriteThatFailsIsLoggedOnceAndTheGameGoesOn) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breakIt;
    };
    // A directory in the file's place makes opening fail; /dev/full on Linux can be opened but
    // fails each write with no space left.
    const Case cases[] = {
        {"the file cannot be opened", [](const fs::path& f) { fs::create_directory(f); }},
        {"the disk is full", [](const fs::path& f) { fs::create_symlink("/dev/full", f); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TempFolder place;
        const fs::path f = place / AnalyticsLog::kFileName;
        k.breakIt(f);
        LogCapture log;
        AnalyticsLog::Open(place.path());
        for (int i = 0; i < 3; ++i) {
            ReportLevel(i);
            EventAnalytics::SendBufferedEvents();
        }
        // Three failed sends give one error: repeats of the failure stay silent.
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Analytics: cannot write"));
        // Mended, the reports go out again.
        fs::remove(f);
        ReportLevel(7);
        EventAnalytics::SendBufferedEvents();
        // Only level 7 is there: the three reports that failed are not written later.
        ASSERT_EQ(Lines(f).size(), 1u);
        EXPECT_EQ(nlohmann::json::parse(Lines(f)[0])["parameters"]["level"], 7);
        AnalyticsLog::Close();
    }
}

TEST_F(AnalyticsLogTest, CloseWritesWhatWaitsAndInMemoryKeepsTheLines) {
    AnalyticsLog::Open(folder.path());
    ReportLevel(1);
    AnalyticsLog::Close();
    EXPECT_EQ(Lines(file).size(), 1u);
    EXPECT_TRUE(AnalyticsLog::path().empty());
    ReportLevel(2);
    // Only the report made after the close is held in memory; the file keeps its one line.
    ASSERT_EQ(AnalyticsLog::MemoryLines().size(), 1u);
    EXPECT_EQ(Lines(file).size(), 1u);
}

}  // namespace
}  // namespace kivo::testing
