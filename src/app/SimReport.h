#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/SimCommand.h"

namespace kivo::app {

// The balance figures of a simulated run, from its levels alone.
struct SimFigures {
    int levels = 0;
    // The race-time band a level aims for, in game seconds.
    static constexpr float kBandLow = 35;
    static constexpr float kBandHigh = 60;
    static constexpr float kTooLong = 100;
    double shareInBand = 0;  // of the races, within [kBandLow, kBandHigh]
    int racesTooLong = 0;    // over kTooLong
    float longestRace = 0;
    // The player's place: in the top half (place ≤ racers / 2), and first.
    double shareTopHalf = 0;
    double shareFirst = 0;
    // The share of a race's bots that finished, averaged over the races.
    double botsFinishedShare = 0;
    int racesNoBotFinished = 0;
    int fewestRacers = 0;
    // Means over levels 1-5 and over levels 40-60 (0 where none was played).
    double earlyRaceTime = 0, lateRaceTime = 0;
    double earlyHazards = 0, lateHazards = 0;
};

SimFigures ComputeFigures(const std::vector<SimLevel>& levels);

// What the report says about the run besides its levels.
struct SimReportHeader {
    std::optional<uint64_t> seed;
    std::string ads;  // "watch", "skip" or "none"
};

// The balance report: an HTML page with the run's figures, inline SVG plots
// across the levels (race time against its band, place, coins, unlocks, bots)
// and a table of every level. It holds nothing but what the levels and the
// header say, so the same seed gives the same page.
//
// Every plot is an <svg data-plot="name">; each of its per-level series is a
// <g data-series="name"> with one element per level, and the place
// distribution's bars (<g data-series="places">) count the levels in all.
std::string SimReportHtml(const SimSummary& summary, const SimReportHeader& header);

}  // namespace kivo::app
