/*
 * Tests the balance figures, the HTML report built from them, and the command that writes both to
 * files. Most tests feed a fixed seven-level summary to the report code, so the expected values
 * can be worked out by hand; the last one runs real levels. To check the page, PlotsOf cuts out
 * each <svg> and SvgReader passes it through Expat, counting series entries, tooltips and line
 * points to compare with the number of levels.
 */
#include "app/SimReport.h"

#include <gtest/gtest.h>

#include <expat.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace kivo::app {
namespace {

// What an XML parser finds in one <svg> of the report.
struct SvgPlot {
    // Taken from the data-plot attribute; it stays empty if the <svg> has none.
    std::string name;
    bool wellFormed = false;
    std::string error;
    // Elements directly inside each <g data-series>, and their tooltip texts.
    std::map<std::string, int> seriesLength;
    std::map<std::string, std::vector<std::string>> seriesTips;
    // Points of each <polyline data-line>.
    std::map<std::string, int> linePoints;
};

// Expat calls Start, End and Characters in document order, and the reader keeps its place between
// the calls in depth_, series_ and inTitle_. The callbacks are static because Expat is a C
// library; each gets the reader back through the user data pointer. One reader serves one <svg>.
class SvgReader {
  public:
    static SvgPlot Read(const std::string& svg) {
        SvgReader reader;
        XML_Parser parser = XML_ParserCreate("UTF-8");
        XML_SetUserData(parser, &reader);
        XML_SetElementHandler(parser, &SvgReader::Start, &SvgReader::End);
        XML_SetCharacterDataHandler(parser, &SvgReader::Characters);
        // The final 1 tells Expat that this is the whole document, so an element left open is an
        // error too.
        reader.plot_.wellFormed =
            XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
        if (!reader.plot_.wellFormed) {
            // The error has to be fetched before the parser is freed.
            reader.plot_.error = XML_ErrorString(XML_GetErrorCode(parser));
        }
        XML_ParserFree(parser);
        return reader.plot_;
    }

  private:
    static std::map<std::string, std::string> Attributes(const XML_Char** attributes) {
        std::map<std::string, std::string> out;
        // Expat passes names and values in turn and ends the array with a null, hence the step of
        // two.
        for (int i = 0; attributes[i]; i += 2) {
            out[attributes[i]] = attributes[i + 1];
        }
        return out;
    }
    static void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& r = *static_cast<SvgReader*>(data);
        auto a = Attributes(attributes);
        const std::string element = name;
        // Counted before the checks below, so the <svg> itself is at depth 1. With a series <g> at
        // depth 2, elements at depth 3 are its entries, and a <title> inside one of them, at depth
        // 4, is not counted.
        ++r.depth_;
        if (element == "svg" && a.count("data-plot")) {
            r.plot_.name = a["data-plot"];
        } else if (element == "g" && a.count("data-series")) {
            r.series_ = a["data-series"];
            r.seriesDepth_ = r.depth_;
            // Creates the entry even for a series without elements, so an empty series shows up
            // with length 0 instead of going missing.
            r.plot_.seriesLength[r.series_] = 0;
        } else if (!r.series_.empty() && r.depth_ == r.seriesDepth_ + 1) {
            ++r.plot_.seriesLength[r.series_];
        } else if (element == "polyline" && a.count("data-line")) {
            // Points are split at white space, so "0,10 5,20" counts as two.
            std::istringstream points(a["points"]);
            int count = 0;
            for (std::string point; points >> point;) {
                ++count;
            }
            r.plot_.linePoints[a["data-line"]] = count;
        }
        // Titles outside a series are ignored. An accepted one gets an empty string first, which
        // Characters then fills.
        r.inTitle_ = element == "title" && !r.series_.empty();
        if (r.inTitle_) {
            r.plot_.seriesTips[r.series_].emplace_back();
        }
    }
    static void End(void* data, const XML_Char* name) {
        auto& r = *static_cast<SvgReader*>(data);
        // Compared before depth_ goes down, so a closing tag sees the same depth as its opening
        // tag. A <g> nested inside the series sits deeper and does not end it.
        if (std::string(name) == "g" && r.depth_ == r.seriesDepth_) {
            r.series_.clear();
            r.seriesDepth_ = -1;
        }
        r.inTitle_ = false;
        --r.depth_;
    }
    static void Characters(void* data, const XML_Char* text, int length) {
        auto& r = *static_cast<SvgReader*>(data);
        if (r.inTitle_) {
            // Expat may deliver one text in several pieces, for instance around an entity or a
            // line break, so the pieces are joined.
            r.plot_.seriesTips[r.series_].back().append(text, static_cast<size_t>(length));
        }
    }

    SvgPlot plot_;
    int depth_ = 0;
    int seriesDepth_ = -1;
    std::string series_;
    bool inTitle_ = false;
};

std::vector<SvgPlot> PlotsOf(const std::string& html) {
    std::vector<SvgPlot> plots;
    // The lazy match stops at the nearest </svg>; a greedy one would join all plots into one.
    // [\s\S] also matches line breaks, which a dot would not.
    static const std::regex svg("<svg[\\s\\S]*?</svg>");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), svg);
         it != std::sregex_iterator(); ++it) {
        plots.push_back(SvgReader::Read(it->str()));
    }
    return plots;
}

// Makes a won level whose coins follow from its number: 110 for level 1, 170 for level 7.
SimLevel Level(int level, float time, int place, int racers, int bots, int finished, int hazards) {
    SimLevel l;
    l.level = level;
    l.won = true;
    l.raceTime = time;
    l.place = place;
    l.racers = racers;
    l.bots = bots;
    l.botsFinished = finished;
    l.hazards = hazards;
    l.coins = 100 + 10 * level;
    return l;
}

// A run of seven levels with a lost race, a character bought and two reached.
SimSummary SevenLevels() {
    SimSummary s;
    s.levels = {Level(1, 30, 1, 4, 3, 3, 1),    Level(2, 40, 2, 5, 4, 2, 2),
                Level(3, 59.5f, 3, 5, 4, 4, 2), Level(4, 61, 1, 6, 5, 0, 3),
                Level(5, 101, 4, 6, 5, 1, 4),   Level(6, 45, 2, 4, 3, 3, 4),
                Level(7, 120, 5, 5, 4, 1, 5)};
    // Indices are one below the level numbers, so this is level 7. It must be marked lost before
    // the loop below counts the wins, which come to 6.
    s.levels[6].won = false;
    s.levels[1].opened = {CharacterType::Banana, CharacterType::Pepper_Yellow};
    s.levels[4].opened = {CharacterType::Egg_Brown};
    for (const SimLevel& l : s.levels) {
        s.levelsWon += l.won;
    }
    return s;
}

TEST(SimReportTest, FiguresCountTheBandThePlacesAndTheBots) {
    const SimFigures f = ComputeFigures(SevenLevels().levels);
    EXPECT_EQ(f.levels, 7);
    EXPECT_DOUBLE_EQ(f.shareInBand, 3.0 / 7);  // 40, 59.5 and 45 s
    EXPECT_EQ(f.racesTooLong, 2);              // 101 and 120 s
    EXPECT_FLOAT_EQ(f.longestRace, 120);
    // Top half: place 1 of 4, 2 of 5, 1 of 6, 2 of 4 (3 of 5 is the middle).
    EXPECT_DOUBLE_EQ(f.shareTopHalf, 4.0 / 7);
    EXPECT_DOUBLE_EQ(f.shareFirst, 2.0 / 7);
    // The mean of each race's own share, 3.95 / 7 or about 0.56. Pooling all bots would give 14 of
    // 28, or 0.5, so the two ways of counting are told apart.
    EXPECT_NEAR(f.botsFinishedShare, (1 + 0.5 + 1 + 0 + 0.2 + 1 + 0.25) / 7, 1e-9);
    EXPECT_EQ(f.racesNoBotFinished, 1);
    EXPECT_EQ(f.fewestRacers, 4);
    // The early figures cover levels 1 to 5 only: 291.5 s over five races is 58.3 s, and the 12
    // hazards make 2.4 a race.
    EXPECT_DOUBLE_EQ(f.earlyRaceTime, (30 + 40 + 59.5 + 61 + 101) / 5);
    EXPECT_DOUBLE_EQ(f.lateRaceTime, 0);  // no level from 40 on
    EXPECT_DOUBLE_EQ(f.earlyHazards, 12.0 / 5);
    EXPECT_EQ(ComputeFigures({}).levels, 0);
}

// The page's plots are well-formed SVG, and every series has one element
// per level; the place distribution counts every level once.
TEST(SimReportTest, EveryPlotIsWellFormedSvgWithASeriesEntryPerLevel) {
    for (const int count : {1, 7}) {
        SCOPED_TRACE(count);
        SimSummary summary = SevenLevels();
        // A single level is the edge case in which every series and line has just one point.
        summary.levels.resize(static_cast<size_t>(count));
        const std::string html = SimReportHtml(summary, {5, "watch"});
        const std::vector<SvgPlot> plots = PlotsOf(html);
        std::vector<std::string> names;
        for (const SvgPlot& plot : plots) {
            SCOPED_TRACE(plot.name);
            names.push_back(plot.name);
            ASSERT_TRUE(plot.wellFormed) << plot.error;
            EXPECT_FALSE(plot.seriesLength.empty());
            for (const auto& [series, length] : plot.seriesLength) {
                // This series is grouped by place, so its length need not match the level count.
                // The races named in its tooltips are added up instead: places 1 to 5 hold 2, 2,
                // 1, 1 and 1 of the seven.
                if (series == "places") {
                    int races = 0;
                    for (const std::string& tip : plot.seriesTips.at(series)) {
                        std::smatch m;
                        ASSERT_TRUE(std::regex_search(tip, m, std::regex(": (\\d+) races"))) << tip;
                        races += std::stoi(m[1]);
                    }
                    EXPECT_EQ(races, count);
                } else {
                    EXPECT_EQ(length, count) << series;
                }
            }
            for (const auto& [line, points] : plot.linePoints) {
                EXPECT_EQ(points, count) << line;
            }
        }
        // The vector comparison fixes the order of the plots on the page as well as their names.
        EXPECT_EQ(names, (std::vector<std::string>{"raceTime", "place", "placeDistribution",
                                                   "coins", "unlocks", "bots"}));
        // The table has a row per level, the openings by name.
        static const std::regex row("<tr( class=\"lost\")?><td>");
        EXPECT_EQ(std::distance(std::sregex_iterator(html.begin(), html.end(), row),
                                std::sregex_iterator()),
                  count);
        // Both characters open at level 2, so the page cut down to one level must not name them.
        EXPECT_EQ(html.find("Banana, Pepper_Yellow") != std::string::npos, count > 1);
    }
}

TEST(SimReportTest, TheReportOfTheSameLevelsIsTheSamePage) {
    const SimSummary a = SevenLevels();
    SimSummary b = SevenLevels();
    b.wallSeconds = 99;  // the wall clock is not in the report
    EXPECT_EQ(SimReportHtml(a, {3, "skip"}), SimReportHtml(b, {3, "skip"}));
    // A changed race time must alter the page; otherwise the equality above would also hold for a
    // report that ignored its input.
    b.levels[2].raceTime += 1;
    EXPECT_NE(SimReportHtml(a, {3, "skip"}), SimReportHtml(b, {3, "skip"}));
}

// `kivo sim --json FILE --report FILE` writes both and prints the lines.
TEST(SimReportTest, TheCommandWritesTheJsonAndTheReportToFiles) {
    kivo::testing::TempFolder data;
    SimOptions options;
    options.levels = 2;
    options.seed = 4;
    options.dataDir = (data / "data").string();
    options.jsonFile = (data / "run.json").string();
    options.reportFile = (data / "run.html").string();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(RunSimCommand(options, out, err), 0);
    // The command leaves the position at the end of what it wrote, so reading starts with a
    // rewind.
    std::rewind(out);
    char line[64] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, out));
    EXPECT_EQ(std::string(line).rfind("level   1  won", 0), 0u) << line;
    std::fclose(out);
    std::fclose(err);

    std::ifstream jsonFile(data / "run.json");
    const auto doc = nlohmann::json::parse(jsonFile);
    ASSERT_EQ(doc.at("levels").size(), 2u);
    EXPECT_GE(doc.at("levels")[0].at("hazards"), 1);
    EXPECT_TRUE(doc.at("figures").contains("shareInBand"));

    std::ifstream reportFile(data / "run.html");
    std::stringstream html;
    html << reportFile.rdbuf();
    const auto plots = PlotsOf(html.str());
    ASSERT_EQ(plots.size(), 6u);
    for (const SvgPlot& plot : plots) {
        EXPECT_TRUE(plot.wellFormed) << plot.name << ": " << plot.error;
        EXPECT_FALSE(plot.seriesLength.empty()) << plot.name;
    }

    // A report that cannot be written fails the run, saying where.
    options.levels = 1;
    // A fresh data folder keeps the progress of the first run out of this one, and without a JSON
    // file the report is the only output file left to fail.
    options.dataDir = (data / "data2").string();
    options.jsonFile.reset();
    options.reportFile = (data / "no-such-folder" / "run.html").string();
    out = std::tmpfile();
    err = std::tmpfile();
    EXPECT_EQ(RunSimCommand(options, out, err), 1);
    std::rewind(err);
    char message[256] = {};
    // Only the first line of the error stream is read, so the message about the report has to come
    // first.
    ASSERT_TRUE(std::fgets(message, sizeof message, err));
    EXPECT_NE(std::string(message).find("the report could not be written to"), std::string::npos)
        << message;
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
}  // namespace kivo::app
