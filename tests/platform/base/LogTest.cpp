/*
 * Checks that Log writes to its file whatever the console level, rotates it by size and survives a
 * file it cannot open. The log is shared by the whole process, so the fixture closes the file and
 * sets the console level back after each test. LogCapture shows what the log received, ReadFile
 * what reached the disk.
 */
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;
using kivo::testing::ReadFile;
using kivo::testing::TempFolder;

// Quiet console for these tests; the file gets everything whatever it shows.
struct LogFileTest : ::testing::Test {
    void SetUp() override { Log::SetConsoleLevel(LogLevel::Error); }
    void TearDown() override {
        Log::CloseFile();
        Log::SetConsoleLevel(LogLevel::Info);
    }
};

TEST_F(LogFileTest, EveryLevelReachesTheFileAndNothingAfterItCloses) {
    TempFolder temp;
    const fs::path file = temp / "kivo.log";
    ASSERT_TRUE(Log::OpenFile(file));
    Log::Info("an information");
    Log::Warning("a warning");
    Log::Error("an error");
    const std::string text = ReadFile(file);  // no close yet: each record is written at once
    EXPECT_NE(text.find("[info] an information"), std::string::npos) << text;
    EXPECT_NE(text.find("[warning] a warning"), std::string::npos) << text;
    EXPECT_NE(text.find("[error] an error"), std::string::npos) << text;
    Log::CloseFile();
    Log::Warning("after the close");
    EXPECT_EQ(ReadFile(file).find("after the close"), std::string::npos);

    ASSERT_TRUE(Log::OpenFile(file));  // a second run appends
    Log::Info("second run");
    const std::string again = ReadFile(file);
    EXPECT_NE(again.find("a warning"), std::string::npos);
    EXPECT_NE(again.find("second run"), std::string::npos);
}

TEST_F(LogFileTest, AFullFileIsRotatedKeepingTheNewestFiles) {
    TempFolder temp;
    const fs::path file = temp / "kivo.log";
    constexpr size_t kLimit = 2000;
    ASSERT_TRUE(Log::OpenFile(file, kLimit, 2));
    // Each record takes at least 25 bytes, as in "[info] record number 0000", so 300 need 7500 or
    // more. Three files of 2000 hold 6000, which forces the oldest records out.
    for (int i = 0; i < 300; ++i) {
        Log::Info("record number {:04}", i);
    }
    Log::CloseFile();
    for (const char* name : {"kivo.log", "kivo.1.log", "kivo.2.log"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(temp / name));
        EXPECT_LE(fs::file_size(temp / name), kLimit);
    }
    EXPECT_FALSE(fs::exists(temp / "kivo.3.log"));
    EXPECT_NE(ReadFile(file).find("record number 0299"), std::string::npos);
    // Higher numbers are older files; even the oldest one kept no longer has the first record.
    EXPECT_EQ(ReadFile(temp / "kivo.2.log").find("record number 0000"), std::string::npos);
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenIsReportedAndTheLogGoesOn) {
    TempFolder temp;
    // A path below a regular file cannot be created, whatever the user's rights.
    kivo::testing::WriteFile(temp / "blocker", "a file, not a folder");
    // Must exist before OpenFile, whose error it is to record.
    LogCapture capture;
    EXPECT_FALSE(Log::OpenFile(temp / "blocker/kivo.log"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Cannot write the log file"));
    Log::Info("still logging");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "still logging"));
}

}  // namespace
}  // namespace kivo
