// Drawing line charts as SVG text.
#include "model/calibrate/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/support/number_format.h"

namespace quarn {
namespace {

// Collects lines, points, envelopes, markers and bands and renders them together as one SVG text.
// The add methods only store their input, and add_line and add_envelope also thin it and drop
// non-finite values. Nothing is drawn until svg() runs: it settles the y axis, from the stored
// series and envelopes or from set_y_down, and then maps values to pixels through one pair of
// lambdas. The x axis stays as constructed. The size, y axis and x label may be set before or
// after the data, since they are read only at drawing.
constexpr double plot_left = 60, plot_top = 30;
// Room of the legend on the right, and of the axis labels below.
constexpr double legend_room = 140, bottom_room = 40;

// For layout lengths and positions, where hundredths of a pixel are enough.
std::string num(double v) { return fixed_number_text(v, 2); }

// Plotted points get three decimals, so their steps and values can be read back from the page.
std::string coordinate(double v) { return fixed_number_text(v, 3); }

// For tick labels and the data attributes, where the size of a value is not known beforehand and a
// fixed number of decimals would not suit.
std::string general(double v) { return significant_number_text(v, 10); }

// A "nice" tick spacing for the range: 1, 2 or 5 times a power of ten.
double tick_spacing(double range, int wanted) {
    // The range must be above zero, or the logarithm has no finite value; svg() sees to that
    // before it calls. Example: range 44 with 5 wanted gives raw 8.8 and power 1, and the first
    // product that reaches 8.8 is 10.
    const double raw = range / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) return m * power;
    }
    // Reached when rounding in log10 and pow leaves even ten times the power just below raw.
    return 10 * power;
}

}  // namespace

// Works in one pass over the bytes, so the & of an entity just written is not escaped again.
// Apostrophes pass unchanged, so the result fits element text and attributes in double quotes, not
// in single ones.
std::string xml_escaped(const std::string& text) {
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
            default:
                out += c;
        }
    }
    return out;
}

// An x_max that is not above x_min becomes x_min + 1, because svg() divides by the difference and
// takes its logarithm for the ticks.
SvgChart::SvgChart(std::string title, std::string y_label, double x_min, double x_max)
    : title_(std::move(title)),
      y_label_(std::move(y_label)),
      x_min_(x_min),
      x_max_(x_max > x_min ? x_max : x_min + 1) {}

// The lower limits, 250 wide and 120 high, leave the plot itself at least 50 pixels each way once
// the margins are taken off.
void SvgChart::set_size(double width, double height) {
    width_ = std::max(width, plot_left + legend_room + 50);
    height_ = std::max(height, plot_top + bottom_room + 50);
}

// Equal ends are moved one unit apart, since svg() divides by their difference.
void SvgChart::set_y_down(double top, double bottom) {
    y_fixed_ = true;
    y_top_ = top;
    y_bottom_ = bottom != top ? bottom : top + 1;
}

namespace {

// Every k-th index of n values, k the smallest whole number that keeps within max_points,
// and the last index always.
std::vector<long> thinned_indices(long n, long max_points) {
    // Rounds n / max_points up, and a max_points below 1 cannot cause a division by zero. Example:
    // 5000 values with 2000 allowed give 6999 / 2000 = 3, so indices 0, 3, ... 4998 are taken and
    // 4999 is added below.
    const long stride = std::max<long>(1, (n + max_points - 1) / std::max<long>(max_points, 1));
    std::vector<long> at;
    for (long i = 0; i < n; i += stride) at.push_back(i);
    if (n > 0 && (n - 1) % stride != 0) at.push_back(n - 1);
    return at;
}

}  // namespace

// Stores the points without thinning or a check for finite values. y must be at least as long as
// x, because svg() walks x and reads y at the same index.
void SvgChart::add_path(const std::string& name, const std::string& colour, std::vector<double> x,
                        std::vector<double> y) {
    series_.push_back({name, colour, true, std::move(x), std::move(y)});
}

// Uses only as many steps as the shorter of the two edges has. A step is dropped when either edge
// is not finite there, so both edges keep the same x values and the polygon closes properly.
void SvgChart::add_envelope(const std::string& name, const std::string& colour,
                            const std::vector<double>& lower, const std::vector<double>& upper,
                            long first_step, long sets, long max_points) {
    Envelope e{name, colour, sets, {}, {}, {}};
    const long n = static_cast<long>(std::min(lower.size(), upper.size()));
    for (long i : thinned_indices(n, max_points)) {
        const auto k = static_cast<std::size_t>(i);
        if (!std::isfinite(lower[k]) || !std::isfinite(upper[k])) continue;
        e.x.push_back(static_cast<double>(first_step + i));
        e.lower.push_back(lower[k]);
        e.upper.push_back(upper[k]);
    }
    envelopes_.push_back(std::move(e));
}

// Takes the same indices as thinned_indices, so a line and an envelope of equal length and limit
// share their steps. A dropped non-finite value leaves no gap: the polyline joins its neighbours
// directly.
void SvgChart::add_line(const std::string& name, const std::string& colour,
                        const std::vector<double>& y, long first_step, long max_points) {
    Series s{name, colour, true, {}, {}};
    const long n = static_cast<long>(y.size());
    const long stride = std::max<long>(1, (n + max_points - 1) / std::max<long>(max_points, 1));
    for (long i = 0; i < n; i += stride) {
        if (!std::isfinite(y[static_cast<std::size_t>(i)])) continue;
        s.x.push_back(static_cast<double>(first_step + i));
        s.y.push_back(y[static_cast<std::size_t>(i)]);
    }
    if (n > 0 && (n - 1) % stride != 0 && std::isfinite(y.back())) {
        s.x.push_back(static_cast<double>(first_step + n - 1));
        s.y.push_back(y.back());
    }
    series_.push_back(std::move(s));
}

// Shares the series list with the lines, and the false flag makes svg() draw circles. values must
// be at least as long as steps.
void SvgChart::add_points(const std::string& name, const std::string& colour,
                          const std::vector<double>& steps, const std::vector<double>& values) {
    series_.push_back({name, colour, false, steps, values});
}

void SvgChart::add_marker(const std::string& label, const std::string& colour, double step) {
    markers_.push_back({label, colour, step});
}

// from_step must not lie above to_step, since their distance becomes the width of a rectangle,
// which SVG does not allow to be negative.
void SvgChart::add_band(const std::string& label, double from_step, double to_step) {
    bands_.push_back({label, from_step, to_step});
}

// SVG paints later elements over earlier ones, so the order of the blocks is the stacking: bands,
// frame and grid, envelopes, markers, series. Moving a block changes what covers what.
std::string SvgChart::svg() const {
    const double chart_width = width_, chart_height = height_;
    const double plot_width = width_ - plot_left - legend_room;
    const double plot_height = height_ - plot_top - bottom_room;
    const double legend_left = plot_left + plot_width + 15;
    double y_min = INFINITY, y_max = -INFINITY;
    for (const Series& s : series_) {
        for (double v : s.y) {
            y_min = std::min(y_min, v);
            y_max = std::max(y_max, v);
        }
    }
    for (const Envelope& e : envelopes_) {
        for (double v : e.lower) y_min = std::min(y_min, v);
        for (double v : e.upper) y_max = std::max(y_max, v);
    }
    // Without values the limits are still infinite and crossed, and the axis becomes 0 to 1. The
    // comma joins both assignments into the one statement the condition governs.
    if (!(y_min <= y_max)) y_min = 0, y_max = 1;
    // A flat line gets half a unit on either side, so that the spacing has a usable range.
    if (y_max - y_min < 1e-9) y_min -= 0.5, y_max += 0.5;
    double spacing = tick_spacing(y_max - y_min, 5);
    // Widens the axis to whole ticks. Example: values from 3 to 47 get spacing 10 and an axis from
    // 0 to 50.
    y_min = std::floor(y_min / spacing) * spacing;
    y_max = std::ceil(y_max / spacing) * spacing;
    // The values at the plot's top and bottom edges.
    double y_top = y_max, y_bottom = y_min;
    // Fixed ends are kept exactly, not widened to ticks. y_min and y_max are put in ascending
    // order for the tick loop, while y_top and y_bottom keep the direction.
    if (y_fixed_) {
        y_top = y_top_;
        y_bottom = y_bottom_;
        y_min = std::min(y_top, y_bottom);
        y_max = std::max(y_top, y_bottom);
        spacing = tick_spacing(y_max - y_min, 5);
    }
    auto px = [&](double x) { return plot_left + (x - x_min_) / (x_max_ - x_min_) * plot_width; };
    // Serves both directions, as the signs cancel. With a plot height of 250, y = 10 lands at 230
    // on an axis from 0 up to 50, and at 80 on one running down from 0 to 50.
    auto py = [&](double y) { return plot_top + (y_top - y) / (y_top - y_bottom) * plot_height; };

    std::string o = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(chart_width) +
                    "\" height=\"" + num(chart_height) + "\" viewBox=\"0 0 " + num(chart_width) +
                    " " + num(chart_height) + "\" data-x-min=\"" + general(x_min_) +
                    "\" data-x-max=\"" + general(x_max_) + "\" data-y-min=\"" + general(y_bottom) +
                    "\" data-y-max=\"" + general(y_top) + "\" data-plot=\"" + num(plot_left) + " " +
                    num(plot_top) + " " + num(plot_width) + " " + num(plot_height) + "\">\n";
    o += "<title>" + xml_escaped(title_) + "</title>\n";
    o += "<text x=\"" + num(plot_left) + "\" y=\"18\" font-size=\"14\" font-weight=\"bold\">" +
         xml_escaped(title_) + "</text>\n";
    for (const Band& b : bands_) {
        o += "<rect class=\"band\" x=\"" + num(px(b.from)) + "\" y=\"" + num(plot_top) +
             "\" width=\"" + num(px(b.to) - px(b.from)) + "\" height=\"" + num(plot_height) +
             "\" fill=\"#f0f0f0\"/>\n<text x=\"" + num(px(b.from) + 4) + "\" y=\"" +
             num(plot_top + 12) + "\" font-size=\"10\" fill=\"#777\">" + xml_escaped(b.label) +
             "</text>\n";
    }
    o += "<rect x=\"" + num(plot_left) + "\" y=\"" + num(plot_top) + "\" width=\"" +
         num(plot_width) + "\" height=\"" + num(plot_height) +
         "\" fill=\"none\" stroke=\"#444\"/>\n";
    // (+ 0.0: a tick at zero is written 0, not -0)
    for (double t = std::ceil(y_min / spacing - 1e-9) * spacing + 0.0; t <= y_max + spacing * 1e-6;
         t += spacing) {
        o += "<line x1=\"" + num(plot_left - 4) + "\" y1=\"" + num(py(t)) + "\" x2=\"" +
             num(plot_left + plot_width) + "\" y2=\"" + num(py(t)) +
             "\" stroke=\"#ddd\"/>\n<text x=\"" + num(plot_left - 6) + "\" y=\"" + num(py(t) + 4) +
             "\" font-size=\"10\" text-anchor=\"end\">" + general(std::round(t * 1e6) / 1e6) +
             "</text>\n";
    }
    const double x_spacing = tick_spacing(x_max_ - x_min_, 8);
    // Starts at the first multiple inside the range, as the x axis is not widened. Example: 0 to
    // 999 gets spacing 200 and labels 0 to 800.
    for (double t = std::ceil(x_min_ / x_spacing) * x_spacing; t <= x_max_; t += x_spacing) {
        o += "<text x=\"" + num(px(t)) + "\" y=\"" + num(plot_top + plot_height + 14) +
             "\" font-size=\"10\" text-anchor=\"middle\">" + general(t) + "</text>\n";
    }
    o += "<text x=\"" + num(plot_left + plot_width / 2) + "\" y=\"" + num(chart_height - 4) +
         "\" font-size=\"11\" text-anchor=\"middle\">" + xml_escaped(x_label_) + "</text>\n";
    o += "<text x=\"14\" y=\"" + num(plot_top + plot_height / 2) +
         "\" font-size=\"11\" text-anchor=\"middle\" transform=\"rotate(-90 14 " +
         num(plot_top + plot_height / 2) + ")\">" + xml_escaped(y_label_) + "</text>\n";
    int legend = 0;
    // Each call takes the next row, 16 pixels further down, so the legend follows the order of
    // drawing: envelopes first, then series. Lines get a flat swatch, the others a taller one.
    auto legend_entry = [&](const std::string& name, const std::string& colour, bool line) {
        const double ly = plot_top + 10 + 16 * legend++;
        o += "<rect x=\"" + num(legend_left) + "\" y=\"" + num(ly - 6) +
             "\" width=\"12\" height=\"" + (line ? std::string("3") : std::string("8")) +
             "\" fill=\"" + colour + "\"/>\n<text x=\"" + num(legend_left + 16) + "\" y=\"" +
             num(ly) + "\" font-size=\"11\">" + xml_escaped(name) + "</text>\n";
    };
    for (const Envelope& e : envelopes_) {
        o += "<polygon class=\"envelope\" data-name=\"" + xml_escaped(e.name) + "\" data-sets=\"" +
             std::to_string(e.sets) + "\" fill=\"" + e.colour +
             "\" fill-opacity=\"0.3\" stroke=\"none\" points=\"";
        for (std::size_t i = 0; i < e.x.size(); ++i) {
            if (i > 0) o += ' ';
            o += coordinate(px(e.x[i])) + "," + coordinate(py(e.upper[i]));
        }
        // Goes back along the lower edge from right to left, so the outline does not cross itself.
        // The test comes before the decrement, which ends the unsigned loop after index 0 and
        // skips it for an empty envelope.
        for (std::size_t i = e.x.size(); i-- > 0;) {
            o += ' ' + coordinate(px(e.x[i])) + "," + coordinate(py(e.lower[i]));
        }
        o += "\"/>\n";
        legend_entry(e.name, e.colour, false);
    }
    for (const Marker& m : markers_) {
        o += "<line class=\"marker\" data-step=\"" + general(m.x) + "\" x1=\"" + num(px(m.x)) +
             "\" y1=\"" + num(plot_top) + "\" x2=\"" + num(px(m.x)) + "\" y2=\"" +
             num(plot_top + plot_height) + "\" stroke=\"" + m.colour +
             "\" stroke-dasharray=\"4 3\"/>\n<text x=\"" + num(px(m.x) + 3) + "\" y=\"" +
             num(plot_top + plot_height - 4) + "\" font-size=\"10\" fill=\"" + m.colour + "\">" +
             xml_escaped(m.label) + "</text>\n";
    }
    for (const Series& s : series_) {
        if (s.is_line) {
            o += "<polyline class=\"series\" data-name=\"" + xml_escaped(s.name) +
                 "\" fill=\"none\" stroke=\"" + s.colour + "\" stroke-width=\"1.2\" points=\"";
            for (std::size_t i = 0; i < s.x.size(); ++i) {
                if (i > 0) o += ' ';
                o += coordinate(px(s.x[i])) + "," + coordinate(py(s.y[i]));
            }
            o += "\"/>\n";
        } else {
            o += "<g class=\"points\" data-name=\"" + xml_escaped(s.name) + "\" fill=\"" +
                 s.colour + "\">\n";
            for (std::size_t i = 0; i < s.x.size(); ++i) {
                o += "<circle cx=\"" + coordinate(px(s.x[i])) + "\" cy=\"" +
                     coordinate(py(s.y[i])) + "\" r=\"2.5\"/>\n";
            }
            o += "</g>\n";
        }
        legend_entry(s.name, s.colour, s.is_line);
    }
    return o + "</svg>\n";
}

}  // namespace quarn
