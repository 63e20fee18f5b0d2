// Building report.html.
#include "model/calibrate/calibration_report.h"

#include <cmath>
#include <cstdio>

#include "model/calibrate/evaluation_log.h"
#include "model/calibrate/svg_chart.h"
#include "model/number_format.h"

namespace quarn {
namespace {

constexpr double seconds_per_day = 86400;

std::string fixed(double v, int decimals) {
    if (std::isnan(v)) return "&ndash;";
    if (std::isinf(v)) return v > 0 ? "&infin;" : "&minus;&infin;";
    return fixed_number_text(v, decimals);
}

std::string cell(const std::string& s) { return "<td>" + s + "</td>"; }

std::string scores_cells(const Scores& s, int decimals) {
    return cell(std::to_string(s.n)) + cell(fixed(s.bias, decimals)) +
           cell(fixed(s.rmse, decimals)) + cell(fixed(s.mae, decimals)) + cell(fixed(s.nse, 3));
}

const char* group_unit(ScoreGroup g) {
    switch (g) {
        case ScoreGroup::ice_days:
        case ScoreGroup::ice_on_days:
        case ScoreGroup::ice_off_days:
            return "days";
        case ScoreGroup::ice_thickness:
        case ScoreGroup::thermocline_depth:
            return "m";
        default:
            return "&deg;C";
    }
}

std::string score_table(const ReportInput& in) {
    std::string o =
        "<table>\n<tr><th rowspan=\"2\">group</th><th rowspan=\"2\">unit</th><th "
        "rowspan=\"2\">period</th>"
        "<th colspan=\"5\">before</th><th colspan=\"5\">after</th></tr>\n<tr>";
    for (int k = 0; k < 2; ++k) o += "<th>n</th><th>bias</th><th>RMSE</th><th>MAE</th><th>NSE</th>";
    o += "</tr>\n";
    for (ScoreGroup g : in.groups) {
        const int decimals = g == ScoreGroup::ice_thickness ? 3 : 2;
        auto row = [&](const char* period, const ScoreTable& before, const ScoreTable& after) {
            o += "<tr>" + cell(score_group_name(g)) + cell(group_unit(g)) + cell(period) +
                 scores_cells(before[g], decimals) +
                 (in.have_best ? scores_cells(after[g], decimals)
                               : std::string("<td colspan=\"5\"></td>")) +
                 "</tr>\n";
        };
        row("calibration", in.uncalibrated.calibration, in.best.calibration);
        if (in.config->has_validation)
            row("validation", in.uncalibrated.validation, in.best.validation);
    }
    return o + "</table>\n";
}

// A parameter's value: on/off for the sediment switch, else the number.
std::string value_text(const CalibratableParameter& info, double value) {
    const char* text = switch_text(info, value);
    return text ? std::string(text) : csv_number_text(value);
}

std::string parameter_table(const ReportInput& in) {
    std::string o =
        "<table>\n<tr><th>parameter</th><th>unit</th><th>before</th><th>best</th><th>searched</"
        "th></tr>\n";
    const auto& params = in.config->parameters;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParameterSpace& p = params[i];
        std::string range;
        if (p.is_choice) {
            for (double c : p.choices)
                range += (range.empty() ? "" : ", ") + value_text(*p.info, c);
        } else {
            range = "[" + csv_number_text(p.low) + ", " + csv_number_text(p.high) + "]";
        }
        o += "<tr>" + cell(p.info->name) + cell(p.info->unit) +
             cell(value_text(*p.info, in.uncalibrated.values[i])) +
             cell(in.have_best ? value_text(*p.info, in.best.values[i]) : std::string("&ndash;")) +
             cell(range) + "</tr>\n";
    }
    return o + "</table>\n";
}

std::string ice_date_table(const ReportInput& in) {
    if (in.observations->ice.events.empty()) return "";
    const Matches before = match_observations(*in.observations, in.uncalibrated_columns);
    Matches after;
    if (in.have_best) after = match_observations(*in.observations, in.best_columns);
    std::string o =
        "<table>\n<tr><th>event</th><th>observed step</th><th>before: model step</th>"
        "<th>days late</th><th>after: model step</th><th>days late</th></tr>\n";
    const double step_days = in.uncalibrated_columns.time_step_s / seconds_per_day;
    for (ScoreGroup g : {ScoreGroup::ice_on_days, ScoreGroup::ice_off_days}) {
        for (std::size_t i = 0; i < before[g].size(); ++i) {
            const MatchedPair& b = before[g][i];
            auto model_step = [&](const MatchedPair& p) {
                return fixed(p.modelled / step_days + 1, 0);
            };
            o += "<tr>" + cell(g == ScoreGroup::ice_on_days ? "ice on" : "ice off") +
                 cell(std::to_string(b.step)) + cell(model_step(b)) +
                 cell(fixed(b.modelled - b.observed, 1));
            if (in.have_best && i < after[g].size()) {
                o += cell(model_step(after[g][i])) +
                     cell(fixed(after[g][i].modelled - after[g][i].observed, 1));
            } else {
                o += "<td></td><td></td>";
            }
            o += "</tr>\n";
        }
    }
    return o + "</table>\n";
}

void add_periods(SvgChart& chart, const CalibrationConfig& c, long lines) {
    if (c.has_validation) {
        chart.add_band("validation", static_cast<double>(std::max<long>(1, c.validation.first)),
                       static_cast<double>(std::min(lines, c.validation.last)));
    }
}

std::string surface_chart(const ReportInput& in) {
    const long lines = in.uncalibrated_columns.lines();
    SvgChart chart("Surface water temperature: observed and modelled (mixed layer)",
                   "temperature [°C]", 1, static_cast<double>(lines));
    add_periods(chart, *in.config, lines);
    chart.add_line("before", "#999999", in.uncalibrated_columns.mixed_layer_temp_c, 1);
    if (in.have_best) chart.add_line("after", "#1f5fbf", in.best_columns.mixed_layer_temp_c, 1);
    std::vector<double> steps, values;
    const Matches matched = match_observations(*in.observations, in.uncalibrated_columns);
    for (const MatchedPair& p : matched[ScoreGroup::surface]) {
        steps.push_back(static_cast<double>(p.step));
        values.push_back(p.observed);
    }
    chart.add_points("observed", "#d62728", steps, values);
    return chart.svg();
}

std::string ice_chart(const ReportInput& in) {
    const long lines = in.uncalibrated_columns.lines();
    SvgChart chart("Ice thickness with the observed ice dates", "ice thickness [m]", 1,
                   static_cast<double>(lines));
    add_periods(chart, *in.config, lines);
    chart.add_line("before", "#999999", in.uncalibrated_columns.ice_thickness_m, 1);
    if (in.have_best) chart.add_line("after", "#1f5fbf", in.best_columns.ice_thickness_m, 1);
    std::vector<double> steps, values;
    for (const IceThicknessObservation& o : in.observations->ice_thickness.rows) {
        if (o.step > lines) continue;
        steps.push_back(static_cast<double>(o.step));
        values.push_back(o.thickness_m);
    }
    chart.add_points("observed", "#d62728", steps, values);
    for (const IceEvent& e : in.observations->ice.events) {
        if (e.step > lines) continue;
        chart.add_marker(e.kind == IceEventKind::ice_on ? "ice on" : "ice off", "#d62728",
                         static_cast<double>(e.step));
    }
    return chart.svg();
}

}  // namespace

std::string calibration_report_html(const ReportInput& in) {
    const CalibrationConfig& c = *in.config;
    std::string o =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Calibration report</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; color: #222; }\n"
        "table { border-collapse: collapse; margin: 0.5em 0 1.5em 0; }\n"
        "th, td { border: 1px solid #bbb; padding: 2px 8px; text-align: right; }\n"
        "th { background: #eee; } td:first-child { text-align: left; }\n"
        "</style>\n</head>\n<body>\n<h1>Calibration report</h1>\n";
    o += "<p>Configuration: " + xml_escaped(c.config_path) +
         "<br>Run folder: " + xml_escaped(c.run_folder) +
         "<br>Evaluations: " + std::to_string(in.evaluations) + " of " +
         std::to_string(in.planned) + " planned, in " + fixed(in.seconds, 1) + " s on " +
         std::to_string(in.threads) + " threads, seed " + std::to_string(c.seed) +
         "<br>Calibration period: steps " + std::to_string(c.calibration.first) + " to " +
         (c.calibration.last == LONG_MAX ? std::string("the end")
                                         : std::to_string(c.calibration.last));
    if (c.has_validation) {
        o += "<br>Validation period: steps " + std::to_string(c.validation.first) + " to " +
             std::to_string(c.validation.last);
    }
    o += "</p>\n";
    if (in.stopped)
        o += "<p><strong>The search was stopped before its end; these are the results so "
             "far.</strong></p>\n";
    for (const std::string& note : in.notes) o += "<p>" + xml_escaped(note) + "</p>\n";
    o += "<h2>Objective</h2>\n<p>";
    for (const ObjectiveWeight& w : c.objective) {
        o += csv_number_text(w.weight) + " &times; " + score_name_text(w.score) + "<br>";
    }
    o += "before: " + fixed(in.uncalibrated.objective, 4) +
         ", after: " + (in.have_best ? fixed(in.best.objective, 4) : std::string("&ndash;")) +
         " (index " + std::to_string(in.best.index) + " of evaluations.csv)</p>\n";
    o += "<h2>Scores</h2>\n<p>Bias is modelled minus observed.</p>\n" + score_table(in);
    o += "<h2>Parameters</h2>\n" + parameter_table(in);
    const std::string ice = ice_date_table(in);
    if (!ice.empty()) o += "<h2>Ice dates</h2>\n" + ice;
    o += "<h2>Charts</h2>\n" + surface_chart(in) + ice_chart(in);
    return o + "</body>\n</html>\n";
}

}  // namespace quarn
