// One row of the runs table run through the library.
#include "model/batch/batch_run.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "model/batch/batch_summary.h"
#include "model/batch/observation_columns_sink.h"
#include "model/console.h"
#include "model/forcing_source.h"
#include "model/forcing_table.h"
#include "model/observations/observation_files.h"
#include "model/parameter_set.h"
#include "model/run_lake.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// The longest forcing file name line 20 of "par.inf" holds.
constexpr std::size_t par_text_width = 200;

// The adjusted forcing a run's folder gets, so that the model program repeats the run there.
constexpr const char* adjusted_forcing_name = "forcing_adjusted.txt";

// Whether the adjusted columns, written out, give the run of the adjusted source: always for
// Type B; for Type A only without a short-wave factor, which acts on the derived radiation.
bool reproducible_in_columns(int forcing_type, const ForcingAdjustments& adjustments) {
    return forcing_type == forcing_type_b || adjustments.shortwave_factor == 1;
}

// Counts the physics' warnings and keeps the first text: a run may warn at every step, and a
// batch must not keep them all.
class FirstWarning final : public PhysicsWarnings {
public:
    void warn(std::string_view message, std::string_view) override {
        if (count++ == 0) first = std::string(message);
    }
    long count = 0;
    std::string first;
};

// The forcing file of the run as an absolute path: the row's, or line 20 of its "par.inf",
// which the model program takes from the folder it runs in, here the par file's folder.
std::string forcing_path(const RunRow& row, const ParameterSet& set) {
    if (!row.forcing_path.empty())
        return fs::absolute(row.forcing_path).lexically_normal().string();
    std::string line_20 = set.forcing_file;
    line_20.erase(line_20.find_last_not_of(' ') + 1);  // used without its trailing blanks
    const fs::path named(line_20);
    if (named.is_absolute()) return named.string();
    return fs::absolute(fs::path(row.par_path).parent_path() / named).lexically_normal().string();
}

// The forcing file name as "par.inf" in `folder` should hold it: relative to the folder when
// that fits the line, else absolute.
std::string name_from(const std::string& forcing, const fs::path& folder) {
    std::error_code error;
    const fs::path relative = fs::relative(forcing, folder, error);
    if (!error && !relative.empty() && relative.string().size() <= par_text_width)
        return relative.string();
    return forcing;
}

// The observation files the row names; InputError for a bad one.
ObservationSet read_observations(const RunRow& row) {
    ObservationSet set;
    if (!row.obs_temperature.empty())
        set.temperature = read_temperature_observations(row.obs_temperature);
    if (!row.obs_ice.empty()) set.ice = read_ice_events(row.obs_ice);
    if (!row.obs_ice_thickness.empty())
        set.ice_thickness = read_ice_thickness_observations(row.obs_ice_thickness);
    return set;
}

}  // namespace

BatchRecord run_batch_row(const RunRow& row, const std::string& results_folder) {
    const auto start = std::chrono::steady_clock::now();
    BatchRecord record;
    record.name = row.name;
    record.line = row.line;
    std::unique_ptr<ResultFileSink> files;
    try {
        ParameterSet set = read_parameter_set(row.par_path);
        for (const ParameterOverride& o : row.overrides) set_parameter(set, o.name, o.value);
        const std::string forcing = forcing_path(row, set);
        set.forcing_file = forcing;
        LakeParameters params = lake_parameters(set, row.par_path);
        params.pause_switch = false;  // a batch never waits for Enter

        // The forcing first, then the result files, as the model program opens them: a
        // missing forcing file leaves no result file behind.
        RecordingConsole console;  // never used: the pause switch is off
        std::optional<ForcingTable> table;
        std::unique_ptr<ForcingSource> source;
        if (row.adjustments.none()) {
            source = std::make_unique<FileForcingSource>(params, console);
        } else {
            table = read_forcing_table(forcing, params.forcing_type, long(params.step_count) + 1);
            source = std::make_unique<MemoryForcingSource>(*table, params, row.adjustments);
        }

        std::optional<ObservationSet> observations;
        std::optional<ObservationColumnsSink> columns;
        if (row.has_observations()) {
            observations = read_observations(row);
            columns.emplace(long(params.step_count) + 1, params.lake_depth, params.time_step);
        }

        SummarySink summary;
        std::vector<ResultSink*> sinks{&summary};
        if (columns) sinks.push_back(&*columns);
        if (!results_folder.empty()) {
            const fs::path folder = fs::path(results_folder) / row.name;
            fs::create_directories(folder);
            ParameterSet repeat = set;
            repeat.forcing_file = name_from(forcing, fs::absolute(folder));
            if (table && reproducible_in_columns(params.forcing_type, row.adjustments)) {
                write_forcing_table(adjusted_table(*table, row.adjustments, params),
                                    (folder / adjusted_forcing_name).string());
                repeat.forcing_file = adjusted_forcing_name;
            }
            write_parameter_set(repeat, (folder / "par.inf").string());
            files = std::make_unique<ResultFileSink>(folder.string());
            sinks.push_back(files.get());
        }
        TeeSink tee(sinks);
        ResultSink* sink = sinks.size() == 1 ? sinks[0] : &tee;

        FirstWarning warnings;
        try {
            record.steps = run_lake(params, *source, *sink, warnings).steps_done;
            record.ok = true;
        } catch (const RunStopped& stopped) {
            record.steps = stopped.steps_done;
            record.message = stopped.what();
            if (files) files->close();
        }
        record.summary = summary.summary();
        record.winters = ice_winters(record.summary.seasons, params.time_step);
        record.summary.stratified = stratified_periods(record.summary.stratified_spells,
                                                       params.time_step, record.summary.steps);
        record.summary.time_step_s = params.time_step;
        if (record.ok && observations) {
            record.scores = score_matches(match_observations(*observations, columns->columns));
            record.scored = true;
        }
        if (record.ok && warnings.count > 0)
            record.message = std::to_string(warnings.count) +
                             (warnings.count == 1 ? " warning: " : " warnings, the first: ") +
                             warnings.first;
    } catch (const std::exception& e) {
        record.ok = false;
        record.message = e.what();
        if (files) {
            try {
                files->close();
            } catch (const std::exception&) {
            }
        }
    }
    record.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return record;
}

}  // namespace quarn
