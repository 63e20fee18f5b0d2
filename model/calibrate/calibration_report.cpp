// Building report.html.
#include "model/calibrate/calibration_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/calibrate/evaluation_log.h"
#include "model/calibrate/svg_chart.h"
#include "model/support/number_format.h"

namespace quarn {
namespace {

constexpr double seconds_per_day = 86400;

// Returns HTML, not plain text: NaN becomes a dash entity and an infinity a signed symbol, so
// callers put the result into the page as it is. The tables rely on this to show a score or date
// that has no value.
std::string fixed(double v, int decimals) {
    if (std::isnan(v)) return "&ndash;";
    if (std::isinf(v)) return v > 0 ? "&infin;" : "&minus;&infin;";
    return fixed_number_text(v, decimals);
}

// Inserts its argument unescaped, because callers pass entities such as &ndash; and units such as
// &deg;C. Free text from a file would have to go through xml_escaped first.
std::string cell(const std::string& s) { return "<td>" + s + "</td>"; }

// Writes five cells, in the order of the n, bias, RMSE, MAE, NSE headings and matching the colspan
// of 5 in score_table; a score added here needs both changed. NSE has no unit, so it keeps three
// decimals whatever the group uses.
std::string scores_cells(const Scores& s, int decimals) {
    return cell(std::to_string(s.n)) + cell(fixed(s.bias, decimals)) +
           cell(fixed(s.rmse, decimals)) + cell(fixed(s.mae, decimals)) + cell(fixed(s.nse, 3));
}

// Groups not listed fall to the default and are labelled as temperatures, so a new group in
// another unit needs a case of its own.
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

// The periods of the tables: validation first where there is one.
std::vector<bool> periods_shown(const CalibrationConfig& c) {
    // Each element is the `validation` flag the tables and charts loop over, so true stands for
    // the validation period and false for the calibration period.
    if (c.has_validation) return {true, false};
    return {false};
}

const char* period_name(bool validation) { return validation ? "validation" : "calibration"; }

// Builds a heading of three rows: period, before or after, score name. Each period takes 2 x 5 =
// 10 columns, so with a validation period a body row has 2 + 20 = 22 columns, and the colspans
// must add up to the same.
std::string score_table(const ReportInput& in) {
    const std::vector<bool> periods = periods_shown(*in.config);
    std::string o =
        "<table class=\"scores\">\n<tr><th rowspan=\"3\">group</th><th rowspan=\"3\">unit</th>";
    for (bool v : periods)
        o += "<th colspan=\"10\">" + std::string(period_name(v)) + " period</th>";
    o += "</tr>\n<tr>";
    // One before/after pair for each period; the next loop runs twice as often because each of
    // those halves has its own five score headings.
    for (std::size_t k = 0; k < periods.size(); ++k)
        o += "<th colspan=\"5\">before</th><th colspan=\"5\">after</th>";
    o += "</tr>\n<tr>";
    for (std::size_t k = 0; k < 2 * periods.size(); ++k)
        o += "<th>n</th><th>bias</th><th>RMSE</th><th>MAE</th><th>NSE</th>";
    o += "</tr>\n";
    for (ScoreGroup g : in.groups) {
        // Thickness is in metres, where two decimals would hide differences of millimetres.
        const int decimals = g == ScoreGroup::ice_thickness ? 3 : 2;
        o += "<tr>" + cell(score_group_name(g)) + cell(group_unit(g));
        for (bool v : periods) {
            const ScoreTable& before = v ? in.uncalibrated.validation : in.uncalibrated.calibration;
            const ScoreTable& after = v ? in.best.validation : in.best.calibration;
            // Without a best set one empty cell spans the five score columns, which keeps the
            // cells of the next period under their headings.
            o += scores_cells(before[g], decimals) + (in.have_best
                                                          ? scores_cells(after[g], decimals)
                                                          : std::string("<td colspan=\"5\"></td>"));
        }
        o += "</tr>\n";
    }
    return o + "</table>\n";
}

// A parameter's value: on/off for the sediment switch, else the number.
std::string value_text(const CalibratableParameter& info, double value) {
    // switch_text gives null for a parameter that is not a switch, and the number is printed
    // instead.
    const char* text = switch_text(info, value);
    return text ? std::string(text) : csv_number_text(value);
}

// Gives a choice list as its values separated by commas, and a range as "[low, high]" or "[low,
// high, log]", the way the configuration writes it.
std::string searched_text(const ParameterSpace& p) {
    std::string range;
    if (p.is_choice) {
        for (double c : p.choices) range += (range.empty() ? "" : ", ") + value_text(*p.info, c);
        return range;
    }
    return "[" + csv_number_text(p.low) + ", " + csv_number_text(p.high) +
           (p.log_scale ? ", log]" : "]");
}

// Joins three sources by position: values[i] of both runs and analysis.parameters[i] must belong
// to config.parameters[i]. A different order in one of them would put numbers in the wrong row
// without any error.
std::string parameter_table(const ReportInput& in) {
    std::string o =
        "<table class=\"parameters\">\n<tr><th>parameter</th><th>unit</th><th>before</th>"
        "<th>best</th><th>searched</th><th>behavioural low</th><th>behavioural high</th>"
        "<th>share of range</th><th>rank correlation</th><th>sensitivity rank</th></tr>\n";
    const auto& params = in.config->parameters;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const ParameterSpace& p = params[i];
        o += "<tr>" + cell(p.info->name) + cell(p.info->unit) +
             cell(value_text(*p.info, in.uncalibrated.values[i])) +
             cell(in.have_best ? value_text(*p.info, in.best.values[i]) : std::string("&ndash;")) +
             cell(searched_text(p));
        // The analysis may have no entry for this parameter, so the index is checked before use.
        // Both branches fill the same five columns: behavioural low and high, share, rank
        // correlation and sensitivity rank.
        if (in.have_best && i < in.analysis.parameters.size()) {
            const ParameterSpread& s = in.analysis.parameters[i];
            // A choice has no meaningful low and high, so the values seen among the behavioural
            // sets span those two columns, and the share is a dash.
            if (p.is_choice) {
                std::string seen;
                for (double c : s.choices_seen)
                    seen += (seen.empty() ? "" : ", ") + value_text(*p.info, c);
                o += "<td colspan=\"2\">" + seen + "</td>" + cell("&ndash;");
            } else {
                // The bounds are NaN when there is no behavioural range to show. The share is a
                // fraction: 0.25 is printed as "25 %".
                o += cell(std::isnan(s.low) ? "&ndash;" : csv_number_text(s.low, 6)) +
                     cell(std::isnan(s.high) ? "&ndash;" : csv_number_text(s.high, 6)) +
                     cell(fixed(100 * s.share, 0) + " %");
            }
            // Ranks count from 1; zero means that the parameter has no rank.
            o += cell(fixed(s.rank_correlation, 2)) + cell(s.sensitivity_rank > 0
                                                               ? std::to_string(s.sensitivity_rank)
                                                               : std::string("&ndash;"));
        } else {
            o += "<td colspan=\"5\"></td>";
        }
        o += "</tr>\n";
    }
    return o + "</table>\n";
}

// Sets the observed ice dates beside those of the runs before and after. It returns an empty
// string when there are no ice events, which calibration_report_html takes as the sign to leave
// out the heading too.
std::string ice_date_table(const ReportInput& in) {
    if (in.observations->ice.events.empty()) return "";
    // Pairs of the two runs are joined below by their index within a group, so match_observations
    // must list the observed events in the same order for both.
    const Matches before = match_observations(*in.observations, in.uncalibrated_columns);
    Matches after;
    if (in.have_best) after = match_observations(*in.observations, in.best_columns);
    std::string o =
        "<table>\n<tr><th>event</th><th>observed step</th><th>before: model step</th>"
        "<th>days late</th><th>after: model step</th><th>days late</th></tr>\n";
    // Length of a time step in days, used to turn a modelled date in days back into a step number.
    // With steps of 10800 s it is 0.125, so a date of 10 days becomes 10 / 0.125 + 1 = step 81;
    // the 1 is added because steps count from 1.
    const double step_days = in.uncalibrated_columns.time_step_s / seconds_per_day;
    const CalibrationConfig& c = *in.config;
    for (bool validation : periods_shown(c)) {
        const StepRange& period = validation ? c.validation : c.calibration;
        for (ScoreGroup g : {ScoreGroup::ice_on_days, ScoreGroup::ice_off_days}) {
            for (std::size_t i = 0; i < before[g].size(); ++i) {
                const MatchedPair& b = before[g][i];
                // The observed step decides the period, so an event stays in its period even when
                // the model puts it outside.
                if (!period.contains(b.step)) continue;
                auto model_step = [&](const MatchedPair& p) {
                    // A NaN date passes through the arithmetic and comes out of fixed as a dash,
                    // as does the number of days late.
                    return fixed(p.modelled / step_days + 1, 0);
                };
                o += "<tr>" + cell(g == ScoreGroup::ice_on_days ? "ice on" : "ice off") +
                     cell(period_name(validation)) + cell(std::to_string(b.step)) +
                     cell(model_step(b)) + cell(fixed(b.modelled - b.observed, 1));
                // `after` stays empty without a best set, and its size is checked as well before
                // pair i is read; otherwise two empty cells complete the row.
                if (in.have_best && i < after[g].size()) {
                    o += cell(model_step(after[g][i])) +
                         cell(fixed(after[g][i].modelled - after[g][i].observed, 1));
                } else {
                    o += "<td></td><td></td>";
                }
                o += "</tr>\n";
            }
        }
    }
    return o + "</table>\n";
}

void add_periods(SvgChart& chart, const CalibrationConfig& c, long lines) {
    if (c.has_validation) {
        // Cuts the band to the steps of the chart. A validation period from 5001 with an open end,
        // on a run of 8000 lines, is drawn from 5001 to 8000.
        chart.add_band("validation", static_cast<double>(std::max<long>(1, c.validation.first)),
                       static_cast<double>(std::min(lines, c.validation.last)));
    }
}

// The temperature of one layer: the band of the behavioural sets behind the runs before and
// after, the observations of the group on top.
std::string temperature_chart(const ReportInput& in, const char* title, ScoreGroup group,
                              std::vector<double> ModelColumns::*column,
                              const std::vector<double>& band_low,
                              const std::vector<double>& band_high) {
    const long lines = in.uncalibrated_columns.lines();
    SvgChart chart(title, "temperature [°C]", 1, static_cast<double>(lines));
    add_periods(chart, *in.config, lines);
    // The band needs at least one behavioural set; with none, its low and high series have nothing
    // to draw.
    if (in.have_best && in.band.sets > 0) {
        chart.add_envelope("behavioural sets (" + std::to_string(in.band.sets) + ")", "#7fa7e0",
                           band_low, band_high, 1, in.band.sets);
    }
    // `column` is a pointer to member, so one function serves the surface and the bottom chart.
    // The last argument is the step of the first element: element 0 belongs to step 1.
    chart.add_line("before", "#999999", in.uncalibrated_columns.*column, 1);
    if (in.have_best) chart.add_line("after", "#1f5fbf", in.best_columns.*column, 1);
    std::vector<double> steps, values;
    // Matching is used here to pick out the observations of this score group. Only the step and
    // observed value of each pair are read, so it does not matter that the run before calibration
    // is the one matched.
    const Matches matched = match_observations(*in.observations, in.uncalibrated_columns);
    for (const MatchedPair& p : matched[group]) {
        steps.push_back(static_cast<double>(p.step));
        values.push_back(p.observed);
    }
    chart.add_points("observed", "#d62728", steps, values);
    return chart.svg();
}

std::string surface_chart(const ReportInput& in) {
    return temperature_chart(in, "Surface water temperature: observed and modelled (mixed layer)",
                             ScoreGroup::surface, &ModelColumns::mixed_layer_temp_c,
                             in.band.surface_low, in.band.surface_high);
}

std::string bottom_chart(const ReportInput& in) {
    return temperature_chart(in, "Bottom water temperature: observed and modelled",
                             ScoreGroup::bottom, &ModelColumns::bottom_temp_c, in.band.bottom_low,
                             in.band.bottom_high);
}

// How many observed profiles of each period the report draws.
constexpr int profiles_per_period = 4;
// How many pieces the modelled profile's depth is drawn in, besides its mixed-layer depth.
constexpr int profile_depth_pieces = 60;

}  // namespace

// Returns the steps in ascending order, at most profiles_per_period of them. It first groups the
// observations by step, then thins out the steps if there are too many.
std::vector<long> report_profile_steps(const TemperatureObservations& observations,
                                       const StepRange& period, long lines) {
    // Steps with observations at two depths or more, in order.
    std::vector<std::pair<long, double>> rows;
    for (const TemperatureObservation& o : observations.rows) {
        // Steps outside the run are dropped because modelled_profile uses the step as an index
        // into the result columns.
        if (o.step >= 1 && o.step <= lines && period.contains(o.step))
            rows.emplace_back(o.step, o.depth_m);
    }
    // Sorting puts the rows of one step next to each other, which the grouping loop needs, and
    // makes `profiles` ascending, which the choice below relies on.
    std::sort(rows.begin(), rows.end());
    std::vector<long> profiles;
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        bool several = false;
        while (j < rows.size() && rows[j].first == rows[i].first) {
            // Comparing with the first row of the step is enough: if any depth differs from it
            // there are two depths. Repeated readings at a single depth do not make a profile.
            several = several || rows[j].second != rows[i].second;
            ++j;
        }
        if (several) profiles.push_back(rows[i].first);
        i = j;
    }
    // This also returns an empty list, so front() and back() below have an element to read.
    if (profiles.size() <= static_cast<std::size_t>(profiles_per_period)) return profiles;
    // The profile nearest to each of evenly spaced steps from the first to the last, the
    // earlier on a tie, each once.
    std::vector<long> chosen;
    const double first = static_cast<double>(profiles.front());
    const double span = static_cast<double>(profiles.back()) - first;
    for (int k = 0; k < profiles_per_period; ++k) {
        // The targets include both ends. For profiles from step 100 to step 400 they are 100, 200,
        // 300 and 400. The divisor needs profiles_per_period to be at least 2.
        const double target = first + span * k / (profiles_per_period - 1);
        long best = profiles.front();
        for (long s : profiles) {
            // The strict comparison over ascending steps is what keeps the earlier one on a tie.
            if (std::abs(static_cast<double>(s) - target) <
                std::abs(static_cast<double>(best) - target))
                best = s;
        }
        // Two targets can have the same nearest profile, so fewer than four may be chosen. Steps
        // 100, 110, 120, 130 and 400 give 100 for the first target, 130 for 200, and 400 for both
        // 300 and 400, so three are returned.
        if (std::find(chosen.begin(), chosen.end(), best) == chosen.end()) chosen.push_back(best);
    }
    return chosen;
}

namespace {

// The modelled profile of one result line: the depths from the top of the water to the
// bottom in equal pieces, with the mixed-layer depth among them, and the temperature at each
// by modelled_temperature_c (the one profile the scores compare with).
void modelled_profile(const ModelColumns& columns, long step, std::vector<double>& temps,
                      std::vector<double>& depths) {
    // `temps` and `depths` must be empty on entry: the depths are sorted as a whole, and the
    // temperatures are appended in that order so that both vectors pair up by index.
    const double bottom = columns.lake_depth_m;
    // Steps count from 1 and the column from 0, so `step` must lie between 1 and the number of
    // lines.
    const double h = columns.mixed_layer_depth_m[static_cast<std::size_t>(step - 1)];
    for (int k = 0; k <= profile_depth_pieces; ++k)
        depths.push_back(bottom * k / profile_depth_pieces);
    // The profile can bend at the mixed-layer depth, and without this point the bend would be
    // drawn at the nearest piece. A depth at the surface, at the bottom or NaN adds nothing.
    if (h > 0 && h < bottom) depths.push_back(h);
    std::sort(depths.begin(), depths.end());
    // The mixed-layer depth may coincide with a piece: in a lake 30 m deep, piece 10 is at 30 x 10
    // / 60 = 5 m, so a mixed layer of 5 m would appear twice.
    depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
    for (double z : depths) temps.push_back(modelled_temperature_c(columns, step, z));
}

// Observed against modelled temperature at depth on one result line: depth down the page,
// the runs before and after as lines, the observations of that line as points.
std::string profile_chart(const ReportInput& in, long step, bool validation) {
    std::vector<double> before_t, before_z, after_t, after_z, observed_t, observed_z;
    modelled_profile(in.uncalibrated_columns, step, before_t, before_z);
    if (in.have_best) modelled_profile(in.best_columns, step, after_t, after_z);
    for (const TemperatureObservation& o : in.observations->temperature.rows) {
        if (o.step != step) continue;
        observed_t.push_back(o.temp_c);
        observed_z.push_back(o.depth_m);
    }
    // Starting from the infinities lets the first temperature set both ends. A NaN changes
    // neither, since std::min and std::max keep their first argument when the comparison is false.
    double low = INFINITY, high = -INFINITY;
    for (const auto* values : {&before_t, &after_t, &observed_t}) {
        for (double t : *values) {
            low = std::min(low, t);
            high = std::max(high, t);
        }
    }
    // Whole degrees with a margin of one: 4.3 to 18.2 gives an axis from 3 to 20. A uniform
    // profile of 4 still gets an axis from 3 to 5 and not one of zero width.
    low = std::floor(low) - 1;
    high = std::ceil(high) + 1;
    // An observation can lie deeper than the model's lake depth, and the axis is extended to
    // include it.
    const double deepest = std::max(
        in.uncalibrated_columns.lake_depth_m,
        observed_z.empty() ? 0.0 : *std::max_element(observed_z.begin(), observed_z.end()));
    SvgChart chart(
        "Profile at step " + std::to_string(step) + " (" + period_name(validation) + " period)",
        "depth [m]", low, high);
    chart.set_size(380, 300);
    chart.set_x_label("temperature [°C]");
    chart.set_y_down(0, deepest);
    chart.add_path("before", "#999999", before_t, before_z);
    if (in.have_best) chart.add_path("after", "#1f5fbf", after_t, after_z);
    chart.add_points("observed", "#d62728", observed_t, observed_z);
    return chart.svg();
}

std::string profile_charts(const ReportInput& in) {
    const CalibrationConfig& c = *in.config;
    const long lines = in.uncalibrated_columns.lines();
    std::string o;
    for (bool validation : periods_shown(c)) {
        const StepRange& period = validation ? c.validation : c.calibration;
        for (long step : report_profile_steps(in.observations->temperature, period, lines))
            o += profile_chart(in, step, validation);
    }
    // With no profile in any period the heading and its explanation are left out as well.
    if (o.empty()) return "";
    return "<h2>Profiles</h2>\n<p>Observed and modelled temperature against depth for up to " +
           std::to_string(profiles_per_period) +
           " observed profiles of each period, spread over it (the profile nearest to evenly "
           "spaced steps from its first observed profile to its last). The modelled profile is "
           "the one the profile scores compare with: the mixed layer down to its depth, the "
           "thermocline's shape below it.</p>\n" +
           o;
}

std::string convergence_chart(const ReportInput& in) {
    // An empty convergence series gets an axis end of 1, since back() must not be called on an
    // empty vector.
    const double last =
        in.analysis.convergence_index.empty() ? 1.0 : in.analysis.convergence_index.back();
    SvgChart chart("Convergence: the best objective against the evaluations", "best objective", 1,
                   last);
    chart.set_x_label("evaluation (index of evaluations.csv)");
    chart.add_path("best so far", "#1f5fbf", in.analysis.convergence_index,
                   in.analysis.convergence_best);
    return chart.svg();
}

// Objective against a parameter's value (a dotty plot) over the better half of the
// evaluations, the behavioural sets in their own colour.
std::string parameter_chart(const ReportInput& in, std::size_t i) {
    const ParameterSpace& p = in.config->parameters[i];
    std::vector<double> objectives;
    for (const EvaluationRecord& r : *in.records) {
        // Failed evaluations with a NaN or infinite objective stay out of the median; a NaN would
        // also break the ordering std::nth_element needs.
        if (std::isfinite(r.objective)) objectives.push_back(r.objective);
    }
    if (objectives.empty()) return "";
    // Only the middle element is needed, so a partial ordering replaces a full sort. For an even
    // count it is the upper of the two middle values: objectives 1, 2, 3 and 4 give 3, and the
    // chart then covers three of the four.
    std::nth_element(objectives.begin(), objectives.begin() + objectives.size() / 2,
                     objectives.end());
    const double median = objectives[objectives.size() / 2];
    // A log range is drawn against the logarithm of the value, as it was searched.
    auto x_of = [&](double v) { return p.log_scale ? std::log10(v) : v; };
    // Choices are kept in the order of the configuration, so their ends have to be searched for;
    // the ends of a range are known and only need the axis scale.
    const double low =
        p.is_choice ? *std::min_element(p.choices.begin(), p.choices.end()) : x_of(p.low);
    const double high =
        p.is_choice ? *std::max_element(p.choices.begin(), p.choices.end()) : x_of(p.high);
    SvgChart chart(std::string(p.info->name) + ": objective against value", "objective", low, high);
    chart.set_size(460, 240);
    chart.set_x_label((p.log_scale ? "log10 of " : "") + std::string(p.info->name) + " [" +
                      p.info->unit + "]");
    std::vector<double> x, y, bx, by;
    // Limits the size of the page by drawing every stride-th record: 1000 records give a stride of
    // 1, 6000 a stride of 4. Fewer than 3000 records are looked at, however long the search. The
    // median above still comes from all of them.
    const std::size_t stride = std::max<std::size_t>(1, in.records->size() / 1500);
    for (std::size_t k = 0; k < in.records->size(); k += stride) {
        const EvaluationRecord& r = (*in.records)[k];
        // A lower objective is better, so records above the median are the worse half. The test
        // for finite values is repeated because a NaN would pass the comparison with the median.
        if (!std::isfinite(r.objective) || r.objective > median) continue;
        const bool behavioural = r.objective <= in.analysis.behavioural_limit;
        (behavioural ? bx : x).push_back(x_of(r.values[i]));
        (behavioural ? by : y).push_back(r.objective);
    }
    chart.add_points("evaluations", "#999999", x, y);
    chart.add_points("behavioural", "#1f5fbf", bx, by);
    return chart.svg();
}

std::string identifiability(const ReportInput& in) {
    // Behavioural sets are defined by their distance from the best objective, so without a best
    // set there is nothing to describe.
    if (!in.have_best) return "";
    // The 5 % is written into the text, while the limit and count come from the analysis. A change
    // of the rule there has to be made in this sentence too.
    std::string o =
        "<h2>Identifiability</h2>\n<p>The behavioural sets are the " +
        std::to_string(in.analysis.behavioural_count) +
        " evaluations whose objective lies within 5 % of the best one (up to " +
        fixed(in.analysis.behavioural_limit, 4) +
        "); the parameter table gives each parameter's range over them as a share of its "
        "searched range (a large share: the observations do not pin the parameter down). The "
        "rank correlation is Spearman's, of the parameter with the objective over the Latin "
        "hypercube; the sensitivity rank orders the parameters by its size. The band in the "
        "temperature charts spans the best " +
        std::to_string(in.band.sets) +
        " behavioural sets.</p>\n<p>Each chart below shows the objective against the "
        "parameter's value over the better half of the evaluations: a narrow dip means the "
        "parameter is identified, a flat floor that it is not.</p>\n";
    // parameter_chart returns an empty string when no evaluation has a finite objective, so this
    // loop then adds nothing.
    for (std::size_t i = 0; i < in.config->parameters.size(); ++i) o += parameter_chart(in, i);
    return o;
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
        // Observations may run on after the last result line; the chart's axis ends there, so they
        // are skipped, as are later ice events below.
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

// Puts the page together from top to bottom. Sections that need a best set check have_best
// themselves or are guarded here, so a search stopped before it found one still gives a complete
// page with the run before calibration.
std::string calibration_report_html(const ReportInput& in) {
    const CalibrationConfig& c = *in.config;
    std::string o =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>Calibration report</title>\n<style>\n"
        "body { font-family: sans-serif; margin: 2em; color: #222; }\n"
        "table { border-collapse: collapse; margin: 0.5em 0 1.5em 0; }\n"
        "th, td { border: 1px solid #bbb; padding: 2px 8px; text-align: right; }\n"
        "th { background: #eee; } td:first-child { text-align: left; }\n"
        ".warning { color: #a00000; font-weight: bold; }\n"
        "</style>\n</head>\n<body>\n<h1>Calibration report</h1>\n";
    // Paths, warnings and notes are free text and may hold characters such as < or &, so each is
    // escaped before it enters the page.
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
    if (in.have_best) {
        o += "<h2>Warnings</h2>\n";
        // The sentence below is true only as long as in.warnings holds both kinds of finding it
        // names, worse validation scores and parameters at a bound.
        if (in.warnings.empty()) {
            o += "<p>None: no score is worse on the validation period after the calibration, and "
                 "no parameter ended at a bound.</p>\n";
        }
        for (const std::string& w : in.warnings) {
            o += "<p class=\"warning\">Warning: " + xml_escaped(w) + "</p>\n";
        }
    }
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
    o += "<h2>Charts</h2>\n" + surface_chart(in) + bottom_chart(in) + ice_chart(in);
    o += profile_charts(in);
    if (in.have_best) o += convergence_chart(in);
    o += identifiability(in);
    return o + "</body>\n</html>\n";
}

}  // namespace quarn
