// Matching observations with a run: which modelled value each observation is compared with.
// The run is given as plain columns, one value per result line, so the same rules serve a
// run in memory and the result files read back.
#pragma once

#include <array>
#include <climits>
#include <vector>

#include "model/observations/observation_files.h"
#include "model/run/ice_winters.h"

namespace quarn {

// The modelled state per result line: index s - 1 holds line s (the state at the start of
// step s). All columns have the same length. ObservationColumnsSink fills them from a run;
// every comparison of a run with observations reads them.
struct ModelColumns {
    std::vector<double> mixed_layer_temp_c;   // degrees C (under ice: the water below it)
    std::vector<double> bottom_temp_c;        // degrees C
    std::vector<double> thermocline_mean_c;   // degrees C, mean temperature of the thermocline
    std::vector<double> mixed_layer_depth_m;  // m
    std::vector<double> shape_factor;         // the thermocline's shape factor C; when empty, taken
                                              // from the thermocline mean (columns read from files)
    std::vector<double> ice_thickness_m;      // m
    double lake_depth_m = 0;
    double time_step_s = 0;  // length of one step, for ice dates in days

    long lines() const { return static_cast<long>(mixed_layer_temp_c.size()); }
};

// The model's temperature (degrees C) on result line `line` at depth_m below the top of the
// water: the column's profile (column_temperature) from the line's columns, the same number
// as water_temperature_c of the state.
double modelled_temperature_c(const ModelColumns& model, long line, double depth_m);

// The model's mean thermocline temperature T_ml - C (T_ml - T_b), C the shape factor.
double thermocline_mean_temp(double ml_temp, double bottom_temp, double shape_factor);

// The same from the whole-column mean of a result file: (D T_mean - h T_ml) / (D - h);
// the mixed-layer temperature when the column is mixed to the bottom.
double thermocline_mean_from_column_mean(double column_mean, double ml_temp, double ml_depth_m,
                                         double lake_depth_m);

// The shape factor C that gives this thermocline mean between the two temperatures (the
// inverse of thermocline_mean_temp), for columns read back from the result files, which
// hold no C; 0.5 (a fully mixed column's) when the two temperatures are equal.
double shape_factor_from_thermocline_mean(double thermocline_mean, double ml_temp,
                                          double bottom_temp);

// An inclusive range of result lines.
struct StepRange {
    long first = 1;
    long last = LONG_MAX;
    bool contains(long step) const { return step >= first && step <= last; }
};

// The comparison groups, in the order of the score tables.
enum class ScoreGroup {
    surface,            // observations at <= 1 m, against the mixed-layer temperature
    mixed_layer,        // deeper, within the modelled mixed layer, against the same
    bottom,             // within 1 m of the lake depth, against the bottom temperature
    thermocline_mean,   // observed profile mean below the mixed layer, against the model's
    ice_days,           // ice-on and ice-off dates, in days from line 1
    ice_on_days,        // ice-on dates alone
    ice_off_days,       // ice-off dates alone
    ice_thickness,      // m
    profile,            // every observation against the model's temperature at its depth
    thermocline_depth,  // depth of a profile's steepest fall, against the mixed-layer depth
};
constexpr int score_group_count = 10;

// A profile has a thermocline to compare when its shallowest value is at least this much
// warmer than its deepest (degrees C).
constexpr double thermocline_min_difference_c = 1.0;

// "surface", "mixed_layer", "bottom", "thermocline_mean", "ice_days", "ice_on_days",
// "ice_off_days", "ice_thickness", "profile", "thermocline_depth".
const char* score_group_name(ScoreGroup group);

// One observation (or one observed profile mean, or one ice date) with its modelled value.
struct MatchedPair {
    long step = 0;  // result line
    double observed = 0;
    double modelled = 0;
};

struct Matches {
    std::array<std::vector<MatchedPair>, score_group_count> groups;

    const std::vector<MatchedPair>& operator[](ScoreGroup g) const {
        return groups[static_cast<int>(g)];
    }
    std::vector<MatchedPair>& operator[](ScoreGroup g) { return groups[static_cast<int>(g)]; }
};

// One winter of the model: first line with ice and first line without ice after it, by the
// one rule of winters (ice_winters of the thickness column's ice_spells).
struct IceWinter {
    long on_line = -1;   // -1: the run starts under ice
    long off_line = -1;  // -1: the run ends under ice
};

std::vector<IceWinter> model_ice_winters(const std::vector<double>& ice_thickness_m,
                                         double time_step_s);

// Pairs every observation whose step lies in `period` and within the run's lines with its
// modelled value. An observed ice date is compared with the model's date of the same kind in
// the same winter: the model winter nearest to it, if one lies less than ice_winter_gap_days
// away (before its first line or after its last). Where the model has no such date (the run
// starts or ends under ice, the model misses that winter or never freezes) its date is taken
// at the edge of the run: line 1 for an ice-on before a run that starts under ice, else the
// line after the last.
Matches match_observations(const ObservationSet& observations, const ModelColumns& model,
                           StepRange period = {});

}  // namespace quarn
