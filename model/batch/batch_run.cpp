// One row of the runs table run through the library.
#include "model/batch/batch_run.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "model/batch/batch_folder.h"
#include "model/batch/batch_messages.h"
#include "model/batch/batch_summary.h"
#include "model/formats/forcing_table.h"
#include "model/formats/named_forcing.h"
#include "model/formats/parameter_set.h"
#include "model/formats/physics_option_table.h"
#include "model/lake_config/lake_config.h"
#include "model/lake_config/lake_run.h"
#include "model/met/dated_observations.h"
#include "model/met/met_export.h"
#include "model/observations/observation_columns_sink.h"
#include "model/observations/observation_files.h"
#include "model/run/forcing_source.h"
#include "model/run/run_lake.h"
#include "model/run/run_steps.h"
#include "model/support/console.h"
#include "model/support/csv_text.h"
#include "model/support/replaced_file.h"
#include "model/support/run_folder_lock.h"
#include "model/support/warning_texts.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// The adjusted forcing a run's folder gets, so that the model program repeats the run there.
constexpr const char* adjusted_forcing_name = "forcing_adjusted.txt";
// The physics options of a run that has one on, which "par.inf" cannot hold.
constexpr const char* physics_options_name = "physics.yaml";
// The copy of the run's forcing a run's folder gets otherwise, so that the folder runs
// anywhere it is copied to.
constexpr const char* copied_forcing_name = "forcing.txt";

// Whether the adjusted columns, written out, give the run of the adjusted source: always for
// Type B; for Type A only without a short-wave factor, which acts on the derived radiation.
bool reproducible_in_columns(int forcing_type, const ForcingAdjustments& adjustments) {
    return forcing_type == forcing_type_b || adjustments.shortwave_factor == 1;
}

// Counts the physics' warnings and keeps the first text: a run may warn at every step, and a
// batch must not keep them all.
class FirstWarning final : public PhysicsWarnings {
public:
    void warn(PhysicsWarning kind) override {
        if (count++ == 0) first = warning_message(kind);
    }
    long count = 0;
    std::string first;
};

// The forcing file of the run as an absolute path: the row's, or the one line 20 of its
// "par.inf" names (forcing_file_path: a relative name from the par file's folder).
std::string forcing_path(const RunRow& row, const ParameterSet& set) {
    if (!row.forcing_path.empty())
        return fs::absolute(row.forcing_path).lexically_normal().string();
    const fs::path named = forcing_file_path(parameter_folder(row.par_path), set.forcing_file);
    if (named.is_absolute()) return named.string();
    return fs::absolute(named).lexically_normal().string();
}

// The message of a row that fails on one of its files: a file that does not look like what
// the row names it as is described, never quoted (a row may name any readable file).
std::string row_error_message(const InputError& error, const RunRow& row,
                              const std::string& forcing) {
    const std::pair<const std::string*, RowFileKind> files[] = {
        {&row.par_path, RowFileKind::parameters},
        {&forcing, RowFileKind::forcing},
        {&row.obs_temperature, RowFileKind::observations},
        {&row.obs_ice, RowFileKind::observations},
        {&row.obs_ice_thickness, RowFileKind::observations},
    };
    for (const auto& [path, kind] : files) {
        if (path->empty() || *path != error.where.file) continue;
        const std::string problem = unexpected_file_problem(*path, kind);
        if (!problem.empty()) return short_message(InputError({*path, 0}, problem));
    }
    return short_message(error);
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

bool names_lake_yaml(const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    return ext == ".yaml" || ext == ".yml";
}

// Fills the record's summary, its ice winters and stratified periods, and (a run that ended
// well, with observations) its scores against them.
void record_summary(const SummarySink& summary, const LakeParameters& params,
                    const std::optional<ObservationSet>& observations,
                    const std::optional<ObservationColumnsSink>& columns, BatchRecord& record) {
    record.summary = summary.summary();
    record.winters = ice_winters(record.summary.seasons, params.time_step);
    record.summary.stratified = stratified_periods(record.summary.stratified_spells,
                                                   params.time_step, record.summary.steps);
    record.summary.time_step_s = params.time_step;
    if (record.ok && observations) {
        record.scores = score_matches(match_observations(*observations, columns->columns));
        record.scored = true;
    }
}

constexpr const char* lake_yaml_name = "lake.yaml";

// A row whose par names a lake.yaml: see run_batch_row.
void run_lake_row(const RunRow& row, const std::string& results_folder, BatchRecord& record,
                  std::optional<RunFolderLock>& folder_lock, std::unique_ptr<ResultFileSink>& files,
                  std::string& forcing) {
    LakeConfig lake = read_lake_config(row.par_path);
    // The row's dates, in the lake's calendar.
    const std::pair<const std::string*, const char*> dates_given[] = {{&row.start, "start"},
                                                                      {&row.stop, "stop"}};
    for (const auto& [text, column] : dates_given) {
        if (text->empty()) continue;
        if (lake.met_file.empty())
            throw InputError({row.par_path, lake.forcing_line},
                             std::string("the row's ") + column +
                                 " needs a met forcing (a classic file's first record is its "
                                 "start)");
        std::int64_t t = 0;
        std::string problem;
        if (!lake_time_of(lake, *text, t, problem))
            throw InputError({row.par_path, 0}, std::string("the row's ") + column + " " +
                                                    (problem.empty() ? *text : problem));
        if (text == &row.start) {
            lake.start = t;
        } else {
            lake.stop = t;
            lake.has_stop = true;
        }
    }
    if (lake.has_stop && lake.stop < lake.start)
        throw InputError({row.par_path, 0}, "the row's stop lies before its start");
    if (!row.forcing_path.empty())
        throw InputError({row.par_path, lake.forcing_line},
                         "the row's forcing column does not go with a lake.yaml, which names "
                         "its own forcing");
    std::optional<MetRunPlan> plan;
    std::optional<ForcingTable> classic;
    ParameterSet set;
    if (!lake.met_file.empty()) {
        plan = plan_met_run(lake, true);
        set = plan->parameters;
        forcing = lake.met_file;
    } else {
        classic = read_forcing_table(lake.classic_file, lake.classic_type);
        set = classic_run_parameters(lake, classic->records());
        forcing = lake.classic_file;
    }
    for (const ParameterOverride& o : row.overrides) set_parameter(set, o.name, o.value);
    ForcingAdjustments adjustments = lake.adjustments;
    adjustments.wind_factor *= row.adjustments.wind_factor;
    adjustments.shortwave_factor *= row.adjustments.shortwave_factor;
    adjustments.air_temperature_offset += row.adjustments.air_temperature_offset;
    PhysicsOptions physics = lake.physics;
    for (const std::string& name : row.physics_given)
        set_physics_option(physics, name, get_physics_option(row.physics, name));
    check_physics_options(physics);
    LakeParameters params = lake_parameters(set, row.par_path);
    params.pause_switch = false;

    // Observations: the row's, else the lake's, by step or by date.
    const bool row_observed = row.has_observations();
    const std::string temperature =
        row_observed ? row.obs_temperature : lake.temperature_observations;
    const std::string ice = row_observed ? row.obs_ice : lake.ice_observations;
    const std::string thickness =
        row_observed ? row.obs_ice_thickness : lake.ice_thickness_observations;
    const TimeAxis axis = lake.time_axis(static_cast<std::int64_t>(params.time_step));
    LineDates dates;
    dates.first_time = lake.start;
    dates.step = axis.step;
    dates.lines = static_cast<long>(params.step_count) + 1;
    dates.utc_offset_minutes = axis.offset_at(lake.start);
    std::optional<ObservationSet> observations;
    std::optional<ObservationColumnsSink> columns;
    if (!temperature.empty() || !ice.empty() || !thickness.empty()) {
        observations.emplace();
        if (!temperature.empty())
            observations->temperature = read_temperature_observations(temperature, dates);
        if (!ice.empty()) observations->ice = read_ice_events(ice, dates);
        if (!thickness.empty())
            observations->ice_thickness = read_ice_thickness_observations(thickness, dates);
        columns.emplace(dates.lines, params.lake_depth, params.time_step);
    }

    SummarySink summary;
    std::vector<ResultSink*> sinks{&summary};
    if (columns) sinks.push_back(&*columns);
    std::optional<fs::path> folder;
    if (!results_folder.empty()) {
        refuse_nul_in_path(results_folder, {results_folder, 0}, "results folder");
        fs::create_directories(results_folder);
        std::vector<std::string> names = run_folder_files();
        names.push_back(lake_yaml_name);
        folder = make_run_folder(results_folder, row.name, names,
                                 {row.par_path, forcing, temperature, ice, thickness});
        folder_lock.emplace(folder->string());
        replace_file(
            (*folder / lake_yaml_name).string(),
            lake_config_text_with(lake, set, adjustments, physics, "out",
                                  "The lake of run " + row.name + " (" + row.par_path + ")"));
        files = std::make_unique<ResultFileSink>(folder->string());
        sinks.push_back(files.get());
    }
    TeeSink tee(sinks);
    FirstWarning warnings;
    MetTable adjusted;
    std::unique_ptr<MetForcingSource> met;
    std::unique_ptr<ClassicForcingRecorder> recorder;
    std::unique_ptr<MemoryForcingSource> memory;
    ForcingSource* source = nullptr;
    if (plan) {
        if (!adjustments.none()) adjust_met_table(*plan->table, adjustments, adjusted);
        met = std::make_unique<MetForcingSource>(adjustments.none() ? *plan->table : adjusted,
                                                 params, plan->first_record, lake.met_options);
        recorder = std::make_unique<ClassicForcingRecorder>(*met, params.forcing_type);
        source = recorder.get();
    } else {
        memory = std::make_unique<MemoryForcingSource>(*classic, params, adjustments);
        source = memory.get();
    }
    try {
        record.steps = run_lake(params, physics, *source, tee, warnings).steps_done;
        record.ok = true;
    } catch (const RunStopped& stopped) {
        record.steps = stopped.steps_done;
        record.message = short_message(stopped);
        if (files) files->close();
    }
    if (folder && record.ok) {
        // What 1qn takes: the classic export of a met run, else the (adjusted) classic file.
        ParameterSet repeat = set;
        repeat.forcing_file = copied_forcing_name;
        if (recorder) {
            write_forcing_table(recorder->table(), (*folder / copied_forcing_name).string());
        } else if (reproducible_in_columns(params.forcing_type, adjustments) &&
                   !adjustments.none()) {
            write_forcing_table(adjusted_table(*classic, adjustments, params),
                                (*folder / adjusted_forcing_name).string());
            repeat.forcing_file = adjusted_forcing_name;
        } else {
            replace_file((*folder / copied_forcing_name).string(), read_text_file(forcing));
        }
        write_parameter_set(repeat, (*folder / "par.inf").string());
    }
    record_summary(summary, params, observations, columns, record);
    if (record.ok && warnings.count > 0)
        record.message = std::to_string(warnings.count) +
                         (warnings.count == 1 ? " warning: " : " warnings, the first: ") +
                         warnings.first;
}

}  // namespace

const std::vector<std::string>& run_folder_files() {
    static const std::vector<std::string> names{
        "par.inf",         adjusted_forcing_name, copied_forcing_name, physics_options_name,
        "Temperature.txt", "Depth.txt",           "Flux.txt"};
    return names;
}

BatchRecord run_batch_row(const RunRow& row, const std::string& results_folder) {
    const auto start = std::chrono::steady_clock::now();
    BatchRecord record;
    record.name = row.name;
    record.line = row.line;
    std::optional<RunFolderLock> folder_lock;  // held until the result files are closed
    std::unique_ptr<ResultFileSink> files;
    std::string forcing;  // the run's forcing file, once known
    try {
        if (names_lake_yaml(row.par_path)) {
            run_lake_row(row, results_folder, record, folder_lock, files, forcing);
            record.seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return record;
        }
        ParameterSet set = read_parameter_set(row.par_path);
        for (const ParameterOverride& o : row.overrides) set_parameter(set, o.name, o.value);
        forcing = forcing_path(row, set);
        set.forcing_file = forcing;
        LakeParameters params = lake_parameters(set, row.par_path);
        params.pause_switch = false;  // a batch never waits for Enter

        // The forcing first, then the result files, as the model program opens them: a
        // missing forcing file leaves no result file behind.
        RecordingConsole console;  // never used: the pause switch is off
        std::optional<ForcingTable> table;
        std::unique_ptr<ForcingSource> source;
        MemoryForcingSource* memory = nullptr;  // the source when it is a table in memory
        if (row.adjustments.none()) {
            source = std::make_unique<FileForcingSource>(params, console);
        } else {
            table = read_forcing_table(forcing, params.forcing_type, long(params.step_count) + 1);
            auto from_table =
                std::make_unique<MemoryForcingSource>(*table, params, row.adjustments);
            memory = from_table.get();
            source = std::move(from_table);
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
            refuse_nul_in_path(results_folder, {results_folder, 0}, "results folder");
            fs::create_directories(results_folder);  // the folder as the caller names it
            const fs::path folder = make_run_folder(
                results_folder, row.name, run_folder_files(),
                {row.par_path, forcing, row.obs_temperature, row.obs_ice, row.obs_ice_thickness});
            folder_lock.emplace(folder.string());  // no model run writes there meanwhile
            ParameterSet repeat = set;
            if (table && reproducible_in_columns(params.forcing_type, row.adjustments)) {
                write_forcing_table(adjusted_table(*table, row.adjustments, params),
                                    (folder / adjusted_forcing_name).string());
                repeat.forcing_file = adjusted_forcing_name;
            } else {
                replace_file((folder / copied_forcing_name).string(), read_text_file(forcing));
                repeat.forcing_file = copied_forcing_name;
            }
            write_parameter_set(repeat, (folder / "par.inf").string());
            if (any_physics_option_on(row.physics))
                replace_file((folder / physics_options_name).string(),
                             physics_options_yaml(row.physics));
            files = std::make_unique<ResultFileSink>(folder.string());
            sinks.push_back(files.get());
        }
        TeeSink tee(sinks);
        ResultSink* sink = sinks.size() == 1 ? sinks[0] : &tee;

        FirstWarning warnings;
        try {
            // From memory into the summary alone: the loop with direct per-step calls.
            record.steps =
                memory != nullptr && sink == &summary
                    ? run_steps(params, row.physics, *memory, summary, warnings).steps_done
                    : run_lake(params, row.physics, *source, *sink, warnings).steps_done;
            record.ok = true;
        } catch (const RunStopped& stopped) {
            record.steps = stopped.steps_done;
            record.message = row_error_message(stopped, row, forcing);
            if (files) files->close();
        }
        record_summary(summary, params, observations, columns, record);
        if (record.ok && record.steps == 0)
            record.message = "the run made no step: line 1 of its par.inf (step_count) is " +
                             std::to_string(params.step_count) + ", and below 0 no step runs";
        else if (record.ok && warnings.count > 0)
            record.message = std::to_string(warnings.count) +
                             (warnings.count == 1 ? " warning: " : " warnings, the first: ") +
                             warnings.first;
    } catch (const std::exception& e) {
        record.ok = false;
        const auto* input = dynamic_cast<const InputError*>(&e);
        // A lake.yaml's own messages name its line: they are given as they are.
        record.message = input == nullptr                ? e.what()
                         : names_lake_yaml(row.par_path) ? short_message(*input)
                                                         : row_error_message(*input, row, forcing);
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
