/*
 * Turns the results of a simulator run into one HTML page with its charts drawn as inline SVG.
 * ComputeFigures boils the levels down to shares, means and extremes, and SimReportHtml lays these
 * out as tiles, then adds the charts and a table with one row per level. Each chart function first
 * scans its data for the largest value, because a Plot's scale is fixed when it is built, and then
 * appends shapes to it. SVG paints in document order, so the order of the calls on a Plot decides
 * what lies on top. Finish closes the chart and hands back its text.
 */
#include "app/SimReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/Enum.h"

namespace kivo::app {

namespace {

// Doubling the place avoids a rounded half: of 5 racers, places 1 and 2 count, and 3 does not
// because 6 > 5. The lower bound keeps out a level whose place is still 0, which would otherwise
// pass.
bool InTopHalf(const SimLevel& l) {
    return l.place >= 1 && 2 * l.place <= l.racers;
}

// A race without bots gives 0 instead of dividing by zero.
double BotsFinishedShare(const SimLevel& l) {
    return l.bots > 0 ? static_cast<double>(l.botsFinished) / l.bots : 0;
}

// The mean of `value` over the levels numbered `first` to `last`, both included. It compares level
// numbers, not positions in the vector, so a run that begins at level 30 has nothing in 1 to 5 and
// gets 0.
template <typename Value>
double MeanOver(const std::vector<SimLevel>& levels, int first, int last, Value value) {
    double sum = 0;
    int count = 0;
    for (const SimLevel& l : levels) {
        if (l.level >= first && l.level <= last) {
            sum += value(l);
            ++count;
        }
    }
    return count ? sum / count : 0;
}

// Text and attribute values as XML wants them.
std::string Escape(const std::string& text) {
    // Works one character at a time, so the ampersands it writes are not escaped again. Other
    // bytes pass through unchanged, which keeps UTF-8 text whole. Escape a text just once: a
    // second pass would turn "&lt;" into "&amp;lt;".
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Takes a share from 0 to 1 and rounds to whole percents: 0.456 gives "46 %".
std::string Percent(double share) {
    return fmt::format("{:.0f} %", share * 100);
}

// A round step for about `ticks` ticks over `span`.
double NiceStep(double span, int ticks) {
    // The result is the first of 1, 2, 5 or 10 times a power of ten that is not below the raw
    // step. For a span of 110 and 5 ticks, raw is 22 and power 10, so 20 is too small and the step
    // is 50.
    const double raw = span / std::max(ticks, 1);
    // The floor of 1e-9 keeps the logarithm defined for a span of zero, and the step above zero,
    // which the axis loops need in order to advance.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(raw, 1e-9))));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * power) {
            return m * power;
        }
    }
    // Reached only if rounding in the logarithm leaves `raw` just above ten times `power`.
    return 10 * power;
}

// One SVG chart over the levels: x runs over the levels in order, y over a
// value range; a second value range may be drawn against the right edge.
class Plot {
  public:
    // The margins leave a drawing area 768 wide and 170 high; the title, axis labels and legend go
    // in the margins.
    static constexpr double kWidth = 880, kHeight = 260;
    static constexpr double kLeft = 56, kRight = 56, kTop = 50, kBottom = 40;

    // A count of at least 1 keeps X and Slot from dividing by zero. The body must read `name_`,
    // since `name` has been moved from. The name goes into the attribute unescaped, so it has to
    // be a plain identifier, while the title may hold any text.
    Plot(std::string name, std::string title, int count, double yLow, double yHigh)
        : name_(std::move(name)), count_(std::max(count, 1)), yLow_(yLow), yHigh_(yHigh) {
        svg_ += fmt::format(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" data-plot=\"{}\" width=\"{}\" "
            "height=\"{}\" viewBox=\"0 0 {} {}\" role=\"img\">\n"
            "<title>{}</title>\n"
            "<rect x=\"0\" y=\"0\" width=\"{}\" height=\"{}\" rx=\"10\" fill=\"#fbfaf7\"/>\n"
            "<text x=\"{}\" y=\"22\" class=\"title\">{}</text>\n",
            name_, kWidth, kHeight, kWidth, kHeight, Escape(title), kWidth, kHeight, kLeft,
            Escape(title));
    }

    // The centre of a level's slot, not its edge, so that the first and last bars stay inside the
    // axes. With 4 levels the slots are 192 wide and the centres run from 152 to 728.
    double X(int index) const {
        const double inner = kWidth - kLeft - kRight;
        return kLeft + inner * (count_ == 1 ? 0.5 : (index + 0.5) / count_);
    }
    double Slot() const { return (kWidth - kLeft - kRight) / count_; }
    double Y(double value) const { return YIn(value, yLow_, yHigh_); }
    // SVG's y grows downwards, so `low` lands at 220 and `high` at 50; on a range of 0 to 110, 55
    // lands at 135. Values outside the range are held at the nearest edge, and an empty range puts
    // everything at the bottom.
    double YIn(double value, double low, double high) const {
        const double t = high > low ? (value - low) / (high - low) : 0;
        return kHeight - kBottom - std::clamp(t, 0.0, 1.0) * (kHeight - kTop - kBottom);
    }

    // Grid lines and labels on the left; `invert` puts the low end on top.
    void LeftAxis(const std::string& unit, int ticks = 5) {
        const double step = NiceStep(yHigh_ - yLow_, ticks);
        // Starts at the first multiple of the step that is not below the low end. The small
        // tolerance keeps the top tick when repeated adding has drifted slightly past the high
        // end.
        for (double v = std::ceil(yLow_ / step) * step; v <= yHigh_ + 1e-9; v += step) {
            const double y = Y(v);
            svg_ += fmt::format(
                "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" class=\"grid\"/>\n"
                "<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"tick\" text-anchor=\"end\">{}</text>\n",
                kLeft, y, kWidth - kRight, y, kLeft - 6, y + 4, Label(v));
        }
        svg_ += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"unit\">{}</text>\n", 8.0,
                            kTop - 12, Escape(unit));
    }
    // Only labels the second scale: the grid lines belong to the left one. A series drawn against
    // this axis must be given the same low and high as its `range`, since the Plot does not
    // remember them.
    void RightAxis(const std::string& unit, double low, double high, int ticks = 5) {
        const double step = NiceStep(high - low, ticks);
        for (double v = std::ceil(low / step) * step; v <= high + 1e-9; v += step) {
            svg_ += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"tick right\">{}</text>\n",
                                kWidth - kRight + 6, YIn(v, low, high) + 4, Label(v));
        }
        svg_ += fmt::format(
            "<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"unit\" text-anchor=\"end\">{}</text>\n",
            kWidth - 8, kTop - 12, Escape(unit));
    }
    // Level numbers under the slots, about ten of them.
    void LevelAxis(const std::vector<int>& levels) {
        // Dividing by 10.0 keeps the fraction for the rounding up: 25 levels give 2.5 and so every
        // third label. The last level gets a label even when it falls between two steps.
        const int every = std::max(1, static_cast<int>(std::ceil(levels.size() / 10.0)));
        for (size_t i = 0; i < levels.size(); ++i) {
            if (i % static_cast<size_t>(every) == 0 || i + 1 == levels.size()) {
                svg_ += fmt::format(
                    "<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"tick\" "
                    "text-anchor=\"middle\">{}</text>\n",
                    X(static_cast<int>(i)), kHeight - kBottom + 16, levels[i]);
            }
        }
        svg_ += fmt::format(
            "<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"unit\" text-anchor=\"middle\">level</text>\n",
            kLeft + (kWidth - kLeft - kRight) / 2, kHeight - 6);
    }
    // A band across the plot between two values.
    void Band(double low, double high, const std::string& fill, const std::string& label) {
        // The higher value has the smaller y, so it gives the rectangle's top. Draw a band before
        // the axes and series, or it will cover them.
        const double top = Y(high), bottom = Y(low);
        svg_ += fmt::format(
            "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"{}\"/>\n"
            "<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"note\" text-anchor=\"end\">{}</text>\n",
            kLeft, top, kWidth - kLeft - kRight, bottom - top, fill, kWidth - kRight - 4, top + 13,
            Escape(label));
    }
    // A dashed line across the plot, with its label just above it. Like any other value it is held
    // within the scale, so one above the high end would be drawn along the top edge.
    void Rule(double value, const std::string& color, const std::string& label) {
        const double y = Y(value);
        svg_ += fmt::format(
            "<line x1=\"{:.1f}\" y1=\"{:.1f}\" x2=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"{}\" "
            "stroke-dasharray=\"6 4\"/>\n"
            "<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"note\" fill=\"{}\">{}</text>\n",
            kLeft, y, kWidth - kRight, y, color, kLeft + 4, y - 4, color, Escape(label));
    }

    // A series of one element per level: dots, or bars from the bottom.
    struct Mark {
        // A mark's position in its vector picks its slot, so a series needs an entry for each
        // level, even one with nothing to show.
        double value = 0;
        std::string color;
        // Plain text, escaped when drawn; as a nested title element it shows when the pointer
        // rests on the mark. The colour, in contrast, is written as it is.
        std::string tip;
    };
    // Without `range` the values are read on the left scale; with it, on the scale given, normally
    // the one passed to RightAxis. The series name is written unescaped.
    void Dots(const std::string& series, const std::vector<Mark>& marks, double radius = 4,
              std::optional<std::pair<double, double>> range = std::nullopt) {
        svg_ += fmt::format("<g data-series=\"{}\">\n", series);
        for (size_t i = 0; i < marks.size(); ++i) {
            const double y =
                range ? YIn(marks[i].value, range->first, range->second) : Y(marks[i].value);
            svg_ += fmt::format(
                "<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"{:.1f}\" fill=\"{}\"><title>{}</title>"
                "</circle>\n",
                X(static_cast<int>(i)), y, radius, marks[i].color, Escape(marks[i].tip));
        }
        svg_ += "</g>\n";
    }
    void Bars(const std::string& series, const std::vector<Mark>& marks,
              std::optional<std::pair<double, double>> range = std::nullopt) {
        svg_ += fmt::format("<g data-series=\"{}\">\n", series);
        // Bars take 70 % of a slot, which leaves a gap between neighbours, but are at least 1 wide
        // so that long runs stay visible. With 1000 levels a slot is 0.768, so the bars then
        // overlap slightly.
        const double width = std::max(1.0, Slot() * 0.7);
        for (size_t i = 0; i < marks.size(); ++i) {
            const double low = range ? range->first : yLow_;
            const double y =
                range ? YIn(marks[i].value, range->first, range->second) : Y(marks[i].value);
            // The low end of the scale in use, which is the bottom of the plot. The height is kept
            // from going below zero because SVG does not allow a negative one.
            const double base = range ? YIn(low, range->first, range->second) : Y(low);
            svg_ += fmt::format(
                "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" rx=\"1.5\" "
                "fill=\"{}\"><title>{}</title></rect>\n",
                X(static_cast<int>(i)) - width / 2, y, width, std::max(0.0, base - y),
                marks[i].color, Escape(marks[i].tip));
        }
        svg_ += "</g>\n";
    }
    // A line through one value per level.
    void Line(const std::string& name, const std::vector<double>& values, const std::string& color,
              std::optional<std::pair<double, double>> range = std::nullopt) {
        std::string points;
        for (size_t i = 0; i < values.size(); ++i) {
            const double y = range ? YIn(values[i], range->first, range->second) : Y(values[i]);
            // Points are parted by a space, with none before the first. A single level gives a
            // single point, which shows no line.
            points += fmt::format("{}{:.1f},{:.1f}", i ? " " : "", X(static_cast<int>(i)), y);
        }
        svg_ += fmt::format(
            "<polyline data-line=\"{}\" points=\"{}\" fill=\"none\" stroke=\"{}\" "
            "stroke-width=\"2.5\" stroke-linejoin=\"round\"/>\n",
            name, points, color);
    }
    // `extra` is pasted into the tag unescaped, right after the class, so it must start with a
    // space and hold complete attributes.
    void Text(double x, double y, const std::string& text, const std::string& extra = "") {
        svg_ += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"note\"{}>{}</text>\n", x, y,
                            extra, Escape(text));
    }
    // Colour swatches with their names along the top right.
    void Legend(const std::vector<std::pair<std::string, std::string>>& entries) {
        // Lays the entries out from the right edge backwards, so that they still read left to
        // right in the order given. The font cannot be measured here, so each label is taken as 7
        // units per byte, plus 14 for its swatch: a label of 16 characters takes 126 and puts its
        // swatch at x 698.
        double x = kWidth - kRight;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            x -= 14 + 7.0 * static_cast<double>(it->second.size());
            svg_ += fmt::format(
                "<rect x=\"{:.1f}\" y=\"13\" width=\"10\" height=\"10\" rx=\"2\" fill=\"{}\"/>"
                "<text x=\"{:.1f}\" y=\"22\" class=\"tick\">{}</text>\n",
                x, it->first, x + 13, Escape(it->second));
            x -= 10;
        }
    }

    // Call it once, after all drawing: a second call would append another closing tag.
    std::string Finish() {
        svg_ += "</svg>\n";
        return svg_;
    }

  private:
    // Tick values come from repeated adding, so nearly whole ones count as whole: 2.0000000001
    // prints as "2", and 0.6000000000000001 as "0.6".
    static std::string Label(double v) {
        return std::fabs(v - std::round(v)) < 1e-6 ? fmt::format("{:.0f}", v)
                                                   : fmt::format("{:.1f}", v);
    }

    std::string name_;
    // Slots along x, at least 1. They are levels in most charts, and places in the distribution
    // chart.
    int count_;
    // The left scale. A right scale is passed in with each call that uses it.
    double yLow_, yHigh_;
    // The SVG text so far, without its closing tag until Finish.
    std::string svg_;
};

// The charts share these colours but give them different meanings, which each legend states: green
// is "in the band" in one and "top half" in another.
constexpr const char* kGreen = "#3aa66a";
constexpr const char* kOrange = "#f08c2e";
constexpr const char* kRed = "#d9433b";
constexpr const char* kBlue = "#3f73d6";
constexpr const char* kGrey = "#9aa3ad";
constexpr const char* kPurple = "#8a5cf5";

// The mean of the values in a window of `radius` levels either side.
std::vector<double> MovingMean(const std::vector<double>& values, int radius) {
    std::vector<double> out;
    const int n = static_cast<int>(values.size());
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        int count = 0;
        // The window is cut off at both ends and the sum divided by what is left, so the ends are
        // not pulled towards zero: 10, 20, 30 with radius 1 gives 15, 20, 25. It contains level
        // `i` itself, so the count is at least 1.
        for (int j = std::max(0, i - radius); j <= std::min(n - 1, i + radius); ++j) {
            sum += values[static_cast<size_t>(j)];
            ++count;
        }
        out.push_back(sum / count);
    }
    return out;
}

std::string RaceTimePlot(const std::vector<SimLevel>& levels, const std::vector<int>& numbers) {
    float longest = 0;
    for (const SimLevel& l : levels) {
        longest = std::max(longest, l.raceTime);
    }
    // Rounds up to a multiple of ten with at least 10 s of headroom: a longest race of 123 s gives
    // 140. The minimum of 110 keeps the scale alike between runs of short races.
    const double high = std::max<double>(110, std::ceil(longest / 10 + 1) * 10);
    Plot plot("raceTime", "Race time", static_cast<int>(levels.size()), 0, high);
    // Comes first so that the grid, the line and the dots are painted over it.
    plot.Band(SimFigures::kBandLow, SimFigures::kBandHigh, "#dff3e4",
              fmt::format("aim {:.0f}-{:.0f} s", SimFigures::kBandLow, SimFigures::kBandHigh));
    plot.LeftAxis("seconds");
    plot.Rule(SimFigures::kTooLong, kRed, fmt::format("{:.0f} s", SimFigures::kTooLong));
    plot.LevelAxis(numbers);
    std::vector<Plot::Mark> marks;
    std::vector<double> times;
    for (const SimLevel& l : levels) {
        const bool inBand =
            l.raceTime >= SimFigures::kBandLow && l.raceTime <= SimFigures::kBandHigh;
        // The order of the tests matters: a lost race is red even if its time lies in the band.
        // The limits match those in ComputeFigures, with both band ends included and only times
        // above kTooLong too long.
        const char* color = !l.won || l.raceTime > SimFigures::kTooLong ? kRed
                            : inBand                                    ? kGreen
                                                                        : kOrange;
        marks.push_back({l.raceTime, color,
                         fmt::format("level {}: {:.1f} s{}", l.level, l.raceTime,
                                     l.won ? "" : " (not finished)")});
        times.push_back(l.raceTime);
    }
    // Radius 2 makes the window of 5 levels that the legend names, so change the two together. The
    // line is drawn before the dots so as not to hide them.
    plot.Line("meanRaceTime", MovingMean(times, 2), kBlue);
    plot.Dots("raceTime", marks);
    plot.Legend({{kGreen, "in the band"}, {kOrange, "outside"}, {kBlue, "mean of 5 levels"}});
    return plot.Finish();
}

std::string PlacePlot(const std::vector<SimLevel>& levels, const std::vector<int>& numbers) {
    int most = 2;
    for (const SimLevel& l : levels) {
        most = std::max(most, l.racers);
    }
    // Place 1 on top: the axis runs from `most` at the bottom to 1.
    Plot plot("place", "Place of the player's runner (and the field's size)",
              static_cast<int>(levels.size()), 0, most + 1);
    // Asking for no more than `most` ticks makes the raw step larger than 1, so the step is at
    // least 2 and the labels are whole numbers.
    plot.LeftAxis("", std::min(most, 6));
    plot.LevelAxis(numbers);
    std::vector<Plot::Mark> racers, places;
    for (const SimLevel& l : levels) {
        racers.push_back({static_cast<double>(l.racers), "#e4e7ec",
                          fmt::format("level {}: {} racers", l.level, l.racers)});
        // First place is tested before the top half, which includes it.
        const char* color = l.place == 1 ? kPurple : InTopHalf(l) ? kGreen : kOrange;
        // Turns the place over so that better is higher: of 8 racers, place 1 gives 8, the top of
        // the grey bar, and place 8 gives 1.
        places.push_back({static_cast<double>(l.racers - l.place + 1), color,
                          fmt::format("level {}: place {} of {}", l.level, l.place, l.racers)});
    }
    // The bars go in before the dots, which would otherwise vanish behind them.
    plot.Bars("racers", racers);
    plot.Dots("place", places, 4.5);
    plot.Text(Plot::kLeft + 4, Plot::kTop - 12,
              "higher is better: the dot's height is the racers "
              "behind the player plus one");
    plot.Legend(
        {{kPurple, "first"}, {kGreen, "top half"}, {kOrange, "lower half"}, {"#e4e7ec", "racers"}});
    return plot.Finish();
}

std::string PlaceDistributionPlot(const std::vector<SimLevel>& levels) {
    std::map<int, int> count;
    int most = 1;
    for (const SimLevel& l : levels) {
        ++count[l.place];
        most = std::max(most, l.place);
    }
    // Starting at 1 keeps the scale from being empty.
    int highest = 1;
    for (const auto& [place, n] : count) {
        highest = std::max(highest, n);
    }
    Plot plot("placeDistribution", "How often the player's runner took each place", most, 0,
              highest);
    plot.LeftAxis("races");
    std::vector<Plot::Mark> bars;
    std::vector<int> places;
    // Runs over every place up to the worst one taken, so that a place nobody took still has its
    // slot, with a bar of zero height. That keeps index `i` equal to place minus 1.
    for (int place = 1; place <= most; ++place) {
        const int n = count.count(place) ? count[place] : 0;
        bars.push_back({static_cast<double>(n), place == 1 ? kPurple : kBlue,
                        fmt::format("place {}: {} races", place, n)});
        places.push_back(place);
    }
    plot.Bars("places", bars);
    // The labels are written by hand because LevelAxis would skip some of them and call the axis
    // "level".
    for (size_t i = 0; i < places.size(); ++i) {
        plot.Text(plot.X(static_cast<int>(i)), Plot::kHeight - Plot::kBottom + 16,
                  fmt::format("{}", places[i]), " text-anchor=\"middle\"");
    }
    plot.Text(Plot::kLeft + (Plot::kWidth - Plot::kLeft - Plot::kRight) / 2, Plot::kHeight - 6,
              "place", " text-anchor=\"middle\"");
    return plot.Finish();
}

std::string CoinPlot(const std::vector<SimLevel>& levels, const std::vector<int>& numbers) {
    double most = 1, total = 0;
    std::vector<double> totals;
    for (const SimLevel& l : levels) {
        most = std::max(most, static_cast<double>(l.coins));
        total += l.coins;
        totals.push_back(total);
    }
    // Headroom above the tallest bar and the final total. Coins of 10, 30 and 20 give a left scale
    // up to 33 and, with a total of 60, a right one up to 63.
    const double high = most * 1.1;
    const double totalHigh = std::max(1.0, total * 1.05);
    Plot plot("coins", "Coins earned per level, and in all", static_cast<int>(levels.size()), 0,
              high);
    plot.LeftAxis("coins a level");
    plot.RightAxis("coins in all", 0, totalHigh);
    plot.LevelAxis(numbers);
    std::vector<Plot::Mark> bars;
    for (const SimLevel& l : levels) {
        bars.push_back({static_cast<double>(l.coins), "#f5c542",
                        fmt::format("level {}: {} coins ({} on the result screen)", l.level,
                                    l.coins, l.reward)});
    }
    plot.Bars("coins", bars);
    // Uses the range given to RightAxis above; with the left scale the totals would be flattened
    // against the top edge.
    plot.Line("coinsInAll", totals, kOrange, std::pair{0.0, totalHigh});
    plot.Legend({{"#f5c542", "a level"}, {kOrange, "in all"}});
    return plot.Finish();
}

std::string UnlockPlot(const std::vector<SimLevel>& levels, const std::vector<int>& numbers) {
    std::vector<double> cumulative;
    double opened = 0;
    for (const SimLevel& l : levels) {
        opened += static_cast<double>(l.opened.size());
        cumulative.push_back(opened);
    }
    // The running total never falls, so its last value is the highest, and one more leaves room
    // above it.
    Plot plot("unlocks", "Characters opened", static_cast<int>(levels.size()), 0,
              std::max(2.0, opened + 1));
    plot.LeftAxis("characters");
    plot.LevelAxis(numbers);
    plot.Line("openedInAll", cumulative, kGrey);
    std::vector<Plot::Mark> marks;
    for (size_t i = 0; i < levels.size(); ++i) {
        const SimLevel& l = levels[i];
        std::string names;
        for (CharacterType type : l.opened) {
            names += (names.empty() ? "" : ", ") + EnumName(type);
        }
        // The dot sits on the line at the total after this level. Levels that opened nothing get a
        // pale dot, so the purple ones stand out.
        marks.push_back({cumulative[i], l.opened.empty() ? "#d5d9df" : kPurple,
                         fmt::format("level {}: {}", l.level, names.empty() ? "-" : names)});
    }
    plot.Dots("opened", marks, 3.5);
    plot.Legend({{kPurple, "a level that opened one"}});
    return plot.Finish();
}

std::string BotPlot(const std::vector<SimLevel>& levels, const std::vector<int>& numbers) {
    int hazards = 1;
    for (const SimLevel& l : levels) {
        hazards = std::max(hazards, l.hazards);
    }
    Plot plot("bots", "Bots that finished, and the course's hard blocks",
              static_cast<int>(levels.size()), 0, 1);
    plot.LeftAxis("share of bots");
    // Asking for no more ticks than the range is long keeps the step at 1 or more, so block counts
    // get whole labels. With one hazard the range is 0 to 2: two ticks give a step of 1, where the
    // default five would give 0.5.
    plot.RightAxis("hard blocks", 0, hazards + 1, std::min(hazards + 1, 6));
    plot.LevelAxis(numbers);
    std::vector<Plot::Mark> bars, dots;
    for (const SimLevel& l : levels) {
        bars.push_back({BotsFinishedShare(l), "#9ed3b2",
                        fmt::format("level {}: {} of {} bots finished, {} bot deaths", l.level,
                                    l.botsFinished, l.bots, l.botDeaths)});
        dots.push_back({static_cast<double>(l.hazards), kRed,
                        fmt::format("level {}: {} hard blocks", l.level, l.hazards)});
    }
    plot.Bars("botsFinished", bars);
    plot.Dots("hazards", dots, 3.5, std::pair{0.0, static_cast<double>(hazards + 1)});
    plot.Legend({{"#9ed3b2", "bots finished"}, {kRed, "hard blocks"}});
    return plot.Finish();
}

// The class names here must match those written by Plot, Figure and the table. The charts are
// inline, so the page's rules reach into them. The text is appended as it is and must not go
// through fmt, which would read its braces as fields.
constexpr const char* kStyle = R"(
body { font: 14px/1.45 "DejaVu Sans", sans-serif; color: #2b2f36; background: #f1efe9;
       margin: 24px auto; max-width: 920px; }
h1 { font-size: 22px; margin: 0 0 4px; }
p.sub { color: #6b7280; margin: 0 0 16px; }
.figures { display: grid; grid-template-columns: repeat(4, 1fr); gap: 10px; margin: 0 0 18px; }
.figure { background: #fbfaf7; border-radius: 10px; padding: 10px 12px; }
.figure b { display: block; font-size: 22px; }
.figure span { color: #6b7280; font-size: 12px; }
svg { display: block; margin: 0 0 14px; }
svg .title { font-weight: bold; font-size: 14px; fill: #2b2f36; }
svg .tick { font-size: 11px; fill: #6b7280; }
svg .unit { font-size: 11px; fill: #6b7280; }
svg .note { font-size: 11px; fill: #4b5563; }
svg .grid { stroke: #e5e7eb; }
table { border-collapse: collapse; width: 100%; background: #fbfaf7; font-size: 12px; }
th, td { padding: 3px 6px; text-align: right; border-bottom: 1px solid #ece9e1; }
th { background: #e9e5da; }
td.names { text-align: left; }
tr.lost td { color: #d9433b; }
)";

// Escapes both texts, so callers pass them plain.
std::string Figure(const std::string& value, const std::string& what) {
    return fmt::format("<div class=\"figure\"><b>{}</b><span>{}</span></div>\n", Escape(value),
                       Escape(what));
}

}  // namespace

SimFigures ComputeFigures(const std::vector<SimLevel>& levels) {
    SimFigures f;
    f.levels = static_cast<int>(levels.size());
    // Returns the defaults, since the shares below divide by the number of levels.
    if (levels.empty()) {
        return f;
    }
    int inBand = 0, topHalf = 0, first = 0;
    double botShare = 0;
    // Starts from a real level, because a start of 0 would win every comparison for the minimum.
    f.fewestRacers = levels.front().racers;
    for (const SimLevel& l : levels) {
        // A comparison adds 1 when true and 0 when false, which makes these sums counts.
        inBand += l.raceTime >= SimFigures::kBandLow && l.raceTime <= SimFigures::kBandHigh;
        f.racesTooLong += l.raceTime > SimFigures::kTooLong;
        f.longestRace = std::max(f.longestRace, l.raceTime);
        topHalf += InTopHalf(l);
        first += l.place == 1;
        // Adds a share per race rather than pooling the bots, so each race weighs the same: 2 of 2
        // and then 0 of 8 finishing gives 50 %, not 20 %.
        botShare += BotsFinishedShare(l);
        f.racesNoBotFinished += l.botsFinished == 0;
        f.fewestRacers = std::min(f.fewestRacers, l.racers);
    }
    // A double, so that the counts below are not divided as integers: 3 of 4 gives 0.75.
    const double n = static_cast<double>(levels.size());
    f.shareInBand = inBand / n;
    f.shareTopHalf = topHalf / n;
    f.shareFirst = first / n;
    f.botsFinishedShare = botShare / n;
    auto time = [](const SimLevel& l) { return static_cast<double>(l.raceTime); };
    auto hazards = [](const SimLevel& l) { return static_cast<double>(l.hazards); };
    // The ranges 1 to 5 and 40 to 60 are repeated in the tile texts of SimReportHtml, so change
    // both. A run that played none of the levels in a range shows 0 there.
    f.earlyRaceTime = MeanOver(levels, 1, 5, time);
    f.lateRaceTime = MeanOver(levels, 40, 60, time);
    f.earlyHazards = MeanOver(levels, 1, 5, hazards);
    f.lateHazards = MeanOver(levels, 40, 60, hazards);
    return f;
}

// Builds the whole page in memory and returns it; saving it is up to the caller. With no levels it
// still gives a complete page, with default figures and an empty table.
std::string SimReportHtml(const SimSummary& summary, const SimReportHeader& header) {
    const std::vector<SimLevel>& levels = summary.levels;
    const SimFigures f = ComputeFigures(levels);
    // The level numbers for the charts' x axes, in the same order as the levels, so that label `i`
    // belongs to mark `i`.
    std::vector<int> numbers;
    for (const SimLevel& l : levels) {
        numbers.push_back(l.level);
    }
    std::string html;
    html += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n";
    html += "<title>Kivo balance report</title>\n<style>";
    html += kStyle;
    html += "</style>\n</head>\n<body>\n<h1>Balance report</h1>\n";
    const std::string span =
        levels.empty() ? "no levels"
                       : fmt::format("levels {} to {}", levels.front().level, levels.back().level);
    // The number of wins is the run's own count from the summary, while the other figures are
    // worked out from the levels.
    html += fmt::format("<p class=\"sub\">{} levels played ({}), {} won; seed {}; ads {}</p>\n",
                        levels.size(), Escape(span), summary.levelsWon,
                        header.seed ? fmt::format("{}", *header.seed) : std::string("none"),
                        Escape(header.ads));

    html += "<div class=\"figures\">\n";
    html += Figure(
        Percent(f.shareInBand),
        fmt::format("races within {:.0f}-{:.0f} s", SimFigures::kBandLow, SimFigures::kBandHigh));
    html += Figure(fmt::format("{} ({:.0f} s)", f.racesTooLong, f.longestRace),
                   fmt::format("races over {:.0f} s (the longest)", SimFigures::kTooLong));
    html += Figure(Percent(f.shareTopHalf), "races in the top half");
    html += Figure(Percent(f.shareFirst), "races won in first place");
    html += Figure(Percent(f.botsFinishedShare), "of a race's bots finish, on average");
    html += Figure(fmt::format("{}", f.racesNoBotFinished), "races where no bot finished");
    html += Figure(fmt::format("{:.0f} s / {:.0f} s", f.earlyRaceTime, f.lateRaceTime),
                   "mean race, levels 1-5 / 40-60");
    html += Figure(fmt::format("{:.1f} / {:.1f}", f.earlyHazards, f.lateHazards),
                   "hard blocks, levels 1-5 / 40-60");
    html += "</div>\n";

    // Without levels the charts would be bare axes, so they are left out.
    if (!levels.empty()) {
        html += RaceTimePlot(levels, numbers);
        html += PlacePlot(levels, numbers);
        html += PlaceDistributionPlot(levels);
        html += CoinPlot(levels, numbers);
        html += UnlockPlot(levels, numbers);
        html += BotPlot(levels, numbers);
    }

    html +=
        "<table>\n<thead><tr><th>level</th><th>race</th><th>place</th><th>deaths</th>"
        "<th>coins</th><th>bots finished</th><th>bot deaths</th><th>hard blocks</th>"
        "<th>characters opened</th></tr></thead>\n<tbody>\n";
    for (const SimLevel& l : levels) {
        std::string names;
        for (CharacterType type : l.opened) {
            names += (names.empty() ? "" : ", ") + EnumName(type);
        }
        // A lost level gets both a row class, which colours it red, and the word "(lost)", so it
        // can be told apart without colour. Only the names are escaped, as the other cells hold
        // numbers and fixed words.
        html += fmt::format(
            "<tr{}><td>{}</td><td>{:.1f} s{}</td><td>{} of {}</td><td>{}</td><td>{}</td>"
            "<td>{} of {}</td><td>{}</td><td>{}</td><td class=\"names\">{}</td></tr>\n",
            l.won ? "" : " class=\"lost\"", l.level, l.raceTime, l.won ? "" : " (lost)", l.place,
            l.racers, l.deaths, l.coins, l.botsFinished, l.bots, l.botDeaths, l.hazards,
            Escape(names));
    }
    html += "</tbody>\n</table>\n</body>\n</html>\n";
    return html;
}

}  // namespace kivo::app
