// A line chart drawn as inline SVG text, for a page that needs no scripts and no network.
#pragma once

#include <string>
#include <vector>

namespace quarn {

// Plotted x values are result lines (steps), y values in the unit of the chart. The <svg>
// element carries its mapping as data attributes (data-x-min, data-x-max, data-y-min,
// data-y-max and data-plot = "left top width height"), so the points can be read back.
class SvgChart {
public:
    SvgChart(std::string title, std::string y_label, double x_min, double x_max);

    // A polyline; at most `max_points` points are drawn, every k-th value (k the smallest
    // whole number that keeps within it), the last point always.
    void add_line(const std::string& name, const std::string& colour, const std::vector<double>& y,
                  long first_step, long max_points = 2000);
    // Marks at given steps and values.
    void add_points(const std::string& name, const std::string& colour,
                    const std::vector<double>& steps, const std::vector<double>& values);
    // A vertical dashed line at a step, with a short label.
    void add_marker(const std::string& label, const std::string& colour, double step);
    // A shaded band between two steps, behind everything (e.g. the validation period).
    void add_band(const std::string& label, double from_step, double to_step);

    std::string svg() const;

private:
    struct Series {
        std::string name, colour;
        bool is_line;
        std::vector<double> x, y;
    };
    struct Marker {
        std::string label, colour;
        double x;
    };
    struct Band {
        std::string label;
        double from, to;
    };

    std::string title_, y_label_;
    double x_min_, x_max_;
    std::vector<Series> series_;
    std::vector<Marker> markers_;
    std::vector<Band> bands_;
};

// The text with &, <, > and " written as XML entities.
std::string xml_escaped(const std::string& text);

}  // namespace quarn
