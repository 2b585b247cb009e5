#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace kivo {
class CourseCatalogue;
}

namespace kivo::app {

struct CourseOptions {
    std::optional<int> level;
    // "A-B": levels A to B in turn in one generator, so the skip counters carry over.
    std::optional<std::string> levels;
    std::optional<uint64_t> seed;
    bool json = false;
};

// One placed block of a generated course.
struct CourseBlockLine {
    std::string id;
    float difficulty = 0;
    bool hard = false;
    bool botBlock = false;  // in the generation's bot set
    bool hasBotSpawner = false;
    bool botsEnabled = false;  // its bot spawner was enabled
    float x = 0;
    float z = 0;  // centre of the block along the course
    bool rotated = false;
};

struct CourseLevelReport {
    int level = 0;
    bool handMade = false;
    float levelLength = 0;
    int blocksCount = 0;
    std::vector<CourseBlockLine> blocks;
    // Group name and skip counter after the generation, in catalogue order.
    std::vector<std::pair<std::string, int>> groupsSkipLevel;
    std::vector<LogRecord> log;
};

// Generates levels first..last in turn with one generator on a fresh scene.
std::vector<CourseLevelReport> GenerateCourseReports(const CourseCatalogue& catalogue, int first,
                                                     int last);

std::string FormatCourseText(const std::vector<CourseLevelReport>& reports);
std::string FormatCourseJson(const std::vector<CourseLevelReport>& reports);

// "7" or "3-12" -> (first, last); nullopt when malformed or reversed.
std::optional<std::pair<int, int>> ParseLevelRange(const std::string& text);

// `kivo course`: prints the block sequence the generator builds. Returns the
// exit status: 0, 2 for bad options, 1 when the course content cannot be loaded.
int RunCourseCommand(const CourseOptions& options, std::FILE* out, std::FILE* err);

}  // namespace kivo::app
