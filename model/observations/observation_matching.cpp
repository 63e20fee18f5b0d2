// Pairing observations with the modelled state of the same result line.
#include "model/observations/observation_matching.h"

#include <algorithm>
#include <cmath>

#include "model/physics/temperature_profile.h"

namespace quarn {
namespace {

// Pairs observations with the model's values at the same result line and sorts the pairs into
// score groups. match_observations drives the work: temperatures are paired row by row and then
// regrouped by step into profiles, ice events are compared through the winters found in the
// modelled ice thickness, and thickness readings are paired directly. Observations outside the
// period or after the model's last line are left out. Result lines count from 1 and the model's
// columns from 0, hence the step - 1 indexes.
constexpr double surface_depth_max_m = 1.0;  // observations at or above this are "surface"
constexpr double bottom_band_m = 1.0;        // observations this close to the bottom
constexpr double mixed_to_bottom_m = 0.01;   // a mixed layer this close to the bottom is full
constexpr double seconds_per_day = 86400;

double line_day(long line, double time_step_s) {
    return static_cast<double>(line - 1) * time_step_s / seconds_per_day;
}

// One depth of an observed profile, duplicates at the same depth averaged.
struct ProfilePoint {
    double depth_m;
    double temp_c;
};

// The depth-weighted mean over [top, bottom] of the profile interpolated linearly between
// its points and held constant beyond its first and last point (trapezoids).
double profile_mean(const std::vector<ProfilePoint>& points, double top, double bottom) {
    // Needs at least one point, and depths that strictly increase, or the division below could be
    // by zero. Between 20 degrees at 2 m and 12 degrees at 6 m, a depth of 3 m gives 18.
    auto value_at = [&](double z) {
        if (z <= points.front().depth_m) return points.front().temp_c;
        if (z >= points.back().depth_m) return points.back().temp_c;
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (z <= points[i].depth_m) {
                const ProfilePoint& a = points[i - 1];
                const ProfilePoint& b = points[i];
                return a.temp_c + (b.temp_c - a.temp_c) * (z - a.depth_m) / (b.depth_m - a.depth_m);
            }
        }
        return points.back().temp_c;
    };
    // The nodes are the two limits and the points strictly between them. The profile is straight
    // from node to node, so the trapezoids give its integral without approximation error.
    std::vector<double> z{top};
    for (const ProfilePoint& p : points) {
        if (p.depth_m > top && p.depth_m < bottom) z.push_back(p.depth_m);
    }
    z.push_back(bottom);
    double integral = 0;
    for (std::size_t i = 1; i < z.size(); ++i) {
        integral += 0.5 * (value_at(z[i - 1]) + value_at(z[i])) * (z[i] - z[i - 1]);
    }
    // The caller must ensure bottom > top. With 20 degrees at 2 m and 12 at 6 m, the mean from 4
    // to 8 m uses the values 16, 12, 12 at 4, 6, 8 m: (28 + 24) / 4 = 13.
    return integral / (bottom - top);
}

// The depth of the largest downward temperature gradient of a profile (two or more points):
// the middle of the pair of neighbouring depths across which the temperature falls fastest
// with depth, the shallowest such pair on a tie.
double steepest_fall_depth(const std::vector<ProfilePoint>& points) {
    std::size_t best = 1;
    double best_gradient = 0;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const double gradient =
            (points[k - 1].temp_c - points[k].temp_c) / (points[k].depth_m - points[k - 1].depth_m);
        // The first pair is taken whatever its sign, so best_gradient starts from a real value
        // even when the profile warms downwards. The strict comparison keeps the shallower pair on
        // a tie. For 20, 19 and 9 degrees at 0, 5 and 10 m the gradients are 0.2 and 2, giving 7.5
        // m.
        if (k == 1 || gradient > best_gradient) {
            best = k;
            best_gradient = gradient;
        }
    }
    return 0.5 * (points[best - 1].depth_m + points[best].depth_m);
}

void match_temperatures(const TemperatureObservations& obs, const ModelColumns& model,
                        StepRange period, Matches& out) {
    const long lines = model.lines();
    const double depth = model.lake_depth_m;
    std::vector<const TemperatureObservation*> used;
    for (const TemperatureObservation& o : obs.rows) {
        if (!period.contains(o.step) || o.step > lines) continue;
        used.push_back(&o);
        const auto i = static_cast<std::size_t>(o.step - 1);
        const double ml_temp = model.mixed_layer_temp_c[i];
        // Each used row enters the profile group; the groups below take it according to its depth.
        out[ScoreGroup::profile].push_back(
            {o.step, o.temp_c, modelled_temperature_c(model, o.step, o.depth_m)});
        // A reading at 1 m or above counts as surface only, even when it lies in the mixed layer,
        // so the two groups share no row.
        if (o.depth_m <= surface_depth_max_m) {
            out[ScoreGroup::surface].push_back({o.step, o.temp_c, ml_temp});
        } else if (o.depth_m <= model.mixed_layer_depth_m[i]) {
            out[ScoreGroup::mixed_layer].push_back({o.step, o.temp_c, ml_temp});
        }
        // Tested apart from the branches above, so in a very shallow lake one row can be both
        // surface and bottom. In a lake 21 m deep the band starts at 20 m and takes in readings
        // deeper than the lake.
        if (o.depth_m >= depth - bottom_band_m) {
            out[ScoreGroup::bottom].push_back({o.step, o.temp_c, model.bottom_temp_c[i]});
        }
    }
    // Profiles: the observations of one step, by depth.
    std::stable_sort(used.begin(), used.end(), [](auto* a, auto* b) {
        // The sort puts each step's rows side by side and equal depths next to each other, which
        // the loops below rely on. Being stable, it adds up repeated readings in file order.
        return a->step != b->step ? a->step < b->step : a->depth_m < b->depth_m;
    });
    std::vector<ProfilePoint> points;
    for (std::size_t first = 0; first < used.size();) {
        std::size_t end = first;
        const long step = used[first]->step;
        points.clear();
        while (end < used.size() && used[end]->step == step) {
            double sum = 0;
            int count = 0;
            const double z = used[end]->depth_m;
            // Merges repeated readings at one depth into their mean, so the points have strictly
            // increasing depths, as both profile functions need for their divisions.
            while (end < used.size() && used[end]->step == step && used[end]->depth_m == z) {
                sum += used[end]->temp_c;
                ++count;
                ++end;
            }
            points.push_back({z, sum / count});
        }
        first = end;
        const auto i = static_cast<std::size_t>(step - 1);
        const double h = model.mixed_layer_depth_m[i];
        // Besides skipping a lake mixed to the bottom, this keeps depth - h above zero for the
        // division in profile_mean.
        const bool has_thermocline = h < depth - mixed_to_bottom_m;
        // The profile must start within the mixed layer and end within 1 m of the bottom.
        // Otherwise much of the mean could rest on end values merely held constant.
        const bool spans = points.size() >= 2 && points.front().depth_m <= h &&
                           points.back().depth_m >= depth - bottom_band_m;
        if (has_thermocline && spans) {
            out[ScoreGroup::thermocline_mean].push_back(
                {step, profile_mean(points, h, depth), model.thermocline_mean_c[i]});
        }
        // The difference is shallowest minus deepest, so a profile that is colder at the top gets
        // no thermocline depth.
        if (points.size() >= 2 &&
            points.front().temp_c - points.back().temp_c >= thermocline_min_difference_c) {
            out[ScoreGroup::thermocline_depth].push_back({step, steepest_fall_depth(points), h});
        }
    }
}

// The model's date (as a line) of the given kind in the winter of `step`: the nearest model
// winter less than ice_winter_gap_days away, else the edge of the run.
long model_event_line(const std::vector<IceWinter>& winters, long lines, double time_step_s,
                      IceEventKind kind, long step) {
    // One line past the last stands for "not within the run".
    const long run_end = lines + 1;
    const IceWinter* nearest = nullptr;
    long best = 0;
    for (const IceWinter& w : winters) {
        const long start = w.on_line < 0 ? 1 : w.on_line;
        const long stop = w.off_line < 0 ? run_end : w.off_line;
        // Zero inside the winter, else the number of lines to its nearer edge: for a winter from
        // 100 to 200, step 90 gives 10, step 150 gives 0 and step 230 gives 30.
        const long distance = step < start ? start - step : (step > stop ? step - stop : 0);
        if (nearest == nullptr || distance < best) {
            nearest = &w;
            best = distance;
        }
    }
    const bool same_winter =
        nearest != nullptr &&
        static_cast<double>(best) * time_step_s / seconds_per_day < ice_winter_gap_days;
    // With no model winter near enough, both kinds of event are set against the end of the run, so
    // the error grows the earlier the event was observed.
    if (!same_winter) return run_end;
    if (kind == IceEventKind::ice_on) return nearest->on_line < 0 ? 1 : nearest->on_line;
    return nearest->off_line < 0 ? run_end : nearest->off_line;
}

}  // namespace

double modelled_temperature_c(const ModelColumns& model, long line, double depth_m) {
    const auto i = static_cast<std::size_t>(line - 1);
    const double ml_temp = model.mixed_layer_temp_c[i];
    const double bottom_temp = model.bottom_temp_c[i];
    // A model without a shape factor for this line gets one worked out from its thermocline mean,
    // so shape_factor may be left empty.
    const double shape =
        i < model.shape_factor.size()
            ? model.shape_factor[i]
            : shape_factor_from_thermocline_mean(model.thermocline_mean_c[i], ml_temp, bottom_temp);
    return column_temperature(ml_temp, bottom_temp, shape, model.mixed_layer_depth_m[i],
                              model.lake_depth_m, depth_m);
}

double thermocline_mean_temp(double ml_temp, double bottom_temp, double shape_factor) {
    // With 20 degrees above, 10 at the bottom and a shape factor of 0.5 the mean is 15;
    // shape_factor_from_thermocline_mean turns this back into 0.5.
    return ml_temp - shape_factor * (ml_temp - bottom_temp);
}

double shape_factor_from_thermocline_mean(double thermocline_mean, double ml_temp,
                                          double bottom_temp) {
    constexpr double mixed_shape_factor = 0.5;
    // With equal temperatures the division would be by zero, and any shape factor describes the
    // same uniform column.
    if (ml_temp == bottom_temp) return mixed_shape_factor;
    return (ml_temp - thermocline_mean) / (ml_temp - bottom_temp);
}

double thermocline_mean_from_column_mean(double column_mean, double ml_temp, double ml_depth_m,
                                         double lake_depth_m) {
    // Without a thermocline there is nothing to average, and the divisor below would be close to
    // or equal to zero.
    if (ml_depth_m >= lake_depth_m - mixed_to_bottom_m) return ml_temp;
    // Takes the mixed layer's share out of the column's total. For 20 m at a mean of 12 degrees
    // with 5 m at 18: (240 - 90) / 15 = 10.
    return (lake_depth_m * column_mean - ml_depth_m * ml_temp) / (lake_depth_m - ml_depth_m);
}

const char* score_group_name(ScoreGroup group) {
    switch (group) {
        case ScoreGroup::surface:
            return "surface";
        case ScoreGroup::mixed_layer:
            return "mixed_layer";
        case ScoreGroup::bottom:
            return "bottom";
        case ScoreGroup::thermocline_mean:
            return "thermocline_mean";
        case ScoreGroup::ice_days:
            return "ice_days";
        case ScoreGroup::ice_on_days:
            return "ice_on_days";
        case ScoreGroup::ice_off_days:
            return "ice_off_days";
        case ScoreGroup::ice_thickness:
            return "ice_thickness";
        case ScoreGroup::profile:
            return "profile";
        case ScoreGroup::thermocline_depth:
            return "thermocline_depth";
    }
    return "";
}

std::vector<IceWinter> model_ice_winters(const std::vector<double>& ice_thickness_m,
                                         double time_step_s) {
    std::vector<IceWinter> winters;
    // Negative steps, the mark of an open end, pass through the casts unchanged for
    // model_event_line to interpret.
    for (const IceSeason& w : ice_winters(ice_spells(ice_thickness_m), time_step_s))
        winters.push_back({static_cast<long>(w.on_step), static_cast<long>(w.off_step)});
    return winters;
}

Matches match_observations(const ObservationSet& observations, const ModelColumns& model,
                           StepRange period) {
    Matches out;
    const long lines = model.lines();
    match_temperatures(observations.temperature, model, period, out);

    // Winters are found once, from the whole run rather than the period alone, so an event near
    // the period's edge is still compared with a complete winter.
    const std::vector<IceWinter> winters =
        model_ice_winters(model.ice_thickness_m, model.time_step_s);
    for (const IceEvent& e : observations.ice.events) {
        if (!period.contains(e.step) || e.step > lines) continue;
        const long line = model_event_line(winters, lines, model.time_step_s, e.kind, e.step);
        const MatchedPair pair{e.step, line_day(e.step, model.time_step_s),
                               line_day(line, model.time_step_s)};
        // Each event is entered twice: in the joint group and in the one for its kind.
        out[ScoreGroup::ice_days].push_back(pair);
        out[e.kind == IceEventKind::ice_on ? ScoreGroup::ice_on_days : ScoreGroup::ice_off_days]
            .push_back(pair);
    }
    for (const IceThicknessObservation& o : observations.ice_thickness.rows) {
        if (!period.contains(o.step) || o.step > lines) continue;
        out[ScoreGroup::ice_thickness].push_back(
            {o.step, o.thickness_m, model.ice_thickness_m[static_cast<std::size_t>(o.step - 1)]});
    }
    return out;
}

}  // namespace quarn
