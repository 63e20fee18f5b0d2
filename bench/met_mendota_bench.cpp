// Lake Mendota 2015 from the NLDAS meteorology CSV, the example's lake uncalibrated, with
// snowfall from Rain and without: ice and snow on 2015-02-11, ice-on and ice-off dates.
#include <chrono>
#include <cstdio>
#include <string>

#include "model/formats/parameter_set.h"
#include "model/met/met_export.h"
#include "model/met/met_forcing_source.h"
#include "model/observations/observation_columns_sink.h"
#include "model/observations/observation_files.h"
#include "model/observations/observation_matching.h"
#include "model/observations/skill_scores.h"
#include "model/physics/physics_constants.h"
#include "model/physics/physics_warnings.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"

using namespace quarn;

// Reads the CSV once and uses that one table for 24 runs: two over the year from midnight, with
// snowfall and without, then eleven ice albedos with two runs each. The first pair keeps whole
// states in memory to pick out one day and the ice dates; the albedo runs are scored against the
// observation files instead.
int main() {
    const std::string dir = QUARN_EXAMPLE_DIR;
    const MetTable table = read_met_table(dir + "/LakeMendota_NLDAS.csv");
    const int cst = -360;  // minutes
    const long first = 6;  // 2015-01-01 00:00 CST
    const long records = table.records() - first;
    const ParameterSet set =
        met_run_parameters(table, read_parameter_set(dir + "/par.inf"), first, records, cst);
    const LakeParameters params = lake_parameters(set, "par.inf");
    // 2015-02-11 12:00 CST, 2015-04-03 12:00 CST.
    const std::int64_t sample = days_from_civil(2015, 2, 11) * 86400 + 12 * 3600 - cst * 60;
    const std::int64_t observed_off = days_from_civil(2015, 4, 3) * 86400 + 12 * 3600 - cst * 60;
    // Offset from record `first`, not from the start of the table, so it also indexes the run's
    // states. With hourly records it is 41 days * 24 + 12 = 996.
    const long sample_line = static_cast<long>((sample - table.time_of(first)) / table.step);
    std::printf("Lake Mendota 2015, NLDAS CSV, uncalibrated example lake, %ld hourly records\n",
                records);
    for (const bool snowfall : {true, false}) {
        MetRunOptions options;
        options.snowfall = snowfall;
        MetForcingSource source(table, params, first, options);
        ColumnSink sink(records);
        IgnoreWarnings warnings;
        // The clock starts after the source and sink are built, so the printed time leaves out
        // reading the CSV and setting up.
        const auto t0 = std::chrono::steady_clock::now();
        run_lake(params, source, sink, warnings);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        // Ice-on and ice-off by the observations' rule of winters (model_ice_winters).
        std::vector<double> ice;
        for (const LakeState& st : sink.states) ice.push_back(st.ice_thickness);
        const std::vector<IceWinter> winters = model_ice_winters(ice, params.time_step);
        const long on = winters.empty() ? -1 : winters[0].on_line - 1;
        const long off = winters.empty() ? -1 : winters[0].off_line - 1;
        const LakeState& s = sink.states[static_cast<std::size_t>(sample_line)];
        std::printf("\nsnowfall %s (run %.1f ms in memory):\n",
                    snowfall ? "from Rain at <= 0 C" : "off", ms);
        std::printf(
            "  2015-02-11 12:00 CST: ice %.3f m (observed 0.38), snow %.3f m (observed 0.068)\n",
            s.ice_thickness, s.snow_thickness);
        if (on >= 0) {
            std::printf("  ice-on  %s\n", iso_time_text(table.time_of(first + on), cst).c_str());
        }
        if (off >= 0) {
            // A positive difference means the modelled ice leaves later than observed: 2015-04-05
            // 00:00 CST prints as +1.5 days.
            const std::int64_t t = table.time_of(first + off);
            std::printf("  ice-off %s, %+.1f days against the observed 2015-04-03\n",
                        iso_time_text(t, cst).c_str(),
                        static_cast<double>(t - observed_off) / 86400.0);
        }
    }

    // The example calibration's objective (surface_rmse + 0.05 ice_days_rmse over result lines
    // 1 to 5000) along the ice albedo's range [0.3, 0.8], the rest of the lake as it is: where
    // its minimum lies with and without snow. The run starts at 01:00 CST as the example's
    // step numbers do.
    ObservationSet observations;
    observations.temperature = read_temperature_observations(dir + "/obs_profiles.csv");
    observations.ice = read_ice_events(dir + "/obs_ice.csv");
    observations.ice_thickness = read_ice_thickness_observations(dir + "/obs_ice_thickness.csv");
    const long scan_first = 7;
    const long scan_records = table.records() - scan_first;
    std::printf("\nobjective surface_rmse + 0.05 ice_days_rmse (lines 1-5000) by ice albedo:\n");
    std::printf("  ice albedo   with snowfall   without\n");
    // Slot 0 holds the runs with snowfall and slot 1 those without, here and in `objective`. The
    // huge start value lets the first finite score take the lead.
    double best[2] = {1e30, 1e30};
    double best_albedo[2] = {0, 0};
    for (int k = 0; k <= 10; ++k) {
        // Computed from the integer k, so rounding does not build up over the steps and k = 10
        // still gives the 0.80 end.
        const double albedo = 0.3 + 0.05 * k;
        ParameterSet scan = met_run_parameters(table, read_parameter_set(dir + "/par.inf"),
                                               scan_first, scan_records, cst);
        // Must be set before lake_parameters builds `p`, which is what the run reads.
        scan.ice_albedo = albedo;
        const LakeParameters p = lake_parameters(scan, "par.inf");
        double objective[2];
        for (int with = 0; with < 2; ++with) {
            MetRunOptions options;
            // Despite its name, `with` is 0 for the run with snowfall, matching the order of the
            // printed columns.
            options.snowfall = with == 0;
            MetForcingSource source(table, p, scan_first, options);
            ObservationColumnsSink columns(scan_records, p.lake_depth, p.time_step);
            IgnoreWarnings warnings;
            run_lake(p, source, columns, warnings);
            // 5000 hourly lines are about 208 days, ending in late July, so a freeze-up in the
            // following autumn or winter does not count.
            const ScoreTable scores =
                score_matches(match_observations(observations, columns.columns, {1, 5000}));
            // The weight makes 10 days of ice-date error cost as much as 0.5 of surface error.
            objective[with] =
                scores[ScoreGroup::surface].rmse + 0.05 * scores[ScoreGroup::ice_days].rmse;
            // The strict comparison keeps the lower albedo on a tie, and a NaN score never wins.
            if (objective[with] < best[with]) {
                best[with] = objective[with];
                best_albedo[with] = albedo;
            }
        }
        std::printf("  %.2f         %.3f           %.3f\n", albedo, objective[0], objective[1]);
    }
    // The minimum is known only to the 0.05 spacing of the scan.
    std::printf("  best: %.2f with snowfall, %.2f without\n", best_albedo[0], best_albedo[1]);
    return 0;
}
