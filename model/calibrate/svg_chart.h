// A line chart drawn as inline SVG text, for a page that needs no scripts and no network.
#pragma once

#include <string>
#include <vector>

namespace quarn {

// Plotted x values are result lines (steps) unless the x label says otherwise, y values in
// the unit of the chart. The <svg> element carries its mapping as data attributes (data-x-min
// and data-x-max at the plot's left and right edges, data-y-min and data-y-max at its bottom
// and top edges, data-plot = "left top width height"), so the points can be read back; on an
// axis drawn downward (set_y_down) data-y-min is the larger value.
class SvgChart {
public:
    SvgChart(std::string title, std::string y_label, double x_min, double x_max);

    // The text under the x axis (default "step (result line)").
    void set_x_label(std::string label) { x_label_ = std::move(label); }
    // The whole chart's size in pixels (default 900 x 320); the legend keeps 140 on the right.
    void set_size(double width, double height);
    // A fixed y axis running down the page from `top` to `bottom` (e.g. depth from 0 at the
    // top to the lake depth), instead of one fitted upward to the values.
    void set_y_down(double top, double bottom);

    // A polyline; at most `max_points` points are drawn, every k-th value (k the smallest
    // whole number that keeps within it), the last point always.
    void add_line(const std::string& name, const std::string& colour, const std::vector<double>& y,
                  long first_step, long max_points = 2000);
    // A polyline through given points, as they are.
    void add_path(const std::string& name, const std::string& colour, std::vector<double> x,
                  std::vector<double> y);
    // A shaded range between a lower and an upper line (a polygon of class "envelope", behind
    // the lines), thinned as add_line thins; `sets` (how many runs it spans) is written as its
    // data-sets attribute.
    void add_envelope(const std::string& name, const std::string& colour,
                      const std::vector<double>& lower, const std::vector<double>& upper,
                      long first_step, long sets, long max_points = 2000);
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
    struct Envelope {
        std::string name, colour;
        long sets;
        std::vector<double> x, lower, upper;
    };
    struct Marker {
        std::string label, colour;
        double x;
    };
    struct Band {
        std::string label;
        double from, to;
    };

    std::string title_, y_label_, x_label_ = "step (result line)";
    double x_min_, x_max_;
    double width_ = 900, height_ = 320;
    bool y_fixed_ = false;
    double y_top_ = 0, y_bottom_ = 1;
    std::vector<Series> series_;
    std::vector<Envelope> envelopes_;
    std::vector<Marker> markers_;
    std::vector<Band> bands_;
};

// The text with &, <, > and " written as XML entities.
std::string xml_escaped(const std::string& text);

}  // namespace quarn
