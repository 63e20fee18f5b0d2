// Whole runs for scripts.
#include "model/run/memory_run.h"

#include <chrono>

#include "model/run/driver.h"
#include "model/run/ice_winters.h"
#include "model/run/run_steps.h"
#include "model/support/warning_texts.h"

namespace quarn {

// Runs the lake model for a caller that wants the results as values. Both run_in_memory forms
// derive the parameters, build a forcing source over them and hand it to run_source, which feeds
// the sinks, times the loop and then fills in the parts of the summary that need the whole run. A
// stop during the steps comes back as part of the result, while bad input found before them is
// thrown. run_folder instead passes a whole folder to run_model_in_folder and keeps its console
// lines.
LakeParameters checked_parameters(const ParameterSet& set) {
    return lake_parameters(set, !set.path.empty() ? set.path : "parameters");
}

namespace {

// `Source`: the final class of the source, so that a run into the summary alone has direct
// per-step calls.
template <class Source>
MemoryRun run_source(const LakeParameters& params, const PhysicsOptions& physics, Source& source,
                     long long records, bool keep_columns) {
    MemoryRun run;
    SummarySink summary;
    std::vector<ResultSink*> sinks{&summary};
    if (keep_columns) {
        // A run of 48 steps gets 49 rows, or fewer when the table has fewer records; 1LL makes the
        // sum a long long.
        const long long steps = params.step_count >= 0 ? params.step_count + 1LL : 0;
        run.columns = std::make_shared<ColumnSink>(std::min<long long>(steps, records));
        sinks.push_back(run.columns.get());
    }
    TeeSink both(sinks);
    CollectedWarnings warnings;
    const auto start = std::chrono::steady_clock::now();
    try {
        run.steps_done = keep_columns
                             ? run_steps(params, physics, source, both, warnings).steps_done
                             : run_steps(params, physics, source, summary, warnings).steps_done;
    } catch (const RunStopped& stop) {
        // The assignment in the try block did not happen, so the count comes from the exception.
        // The sinks keep what they received up to the stop, and the summary below is built from
        // that.
        run.steps_done = stop.steps_done;
        run.stopped = stop;
    }
    run.run_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.summary = summary.summary();
    run.summary.winters = ice_winters(run.summary.seasons, params.time_step);
    // Reads the spells and the line count from the summary copied above; for a stopped run, an
    // open period thus ends at the last line summarised.
    run.summary.stratified =
        stratified_periods(run.summary.stratified_spells, params.time_step, run.summary.steps);
    run.summary.time_step_s = params.time_step;
    run.lake_depth_m = params.lake_depth;
    run.warnings = std::move(warnings.messages);
    return run;
}

}  // namespace

MemoryRun run_in_memory(const ParameterSet& set, const ForcingTable& table,
                        const ForcingAdjustments& adjustments, bool keep_columns,
                        const std::string& parameters_name, const PhysicsOptions& physics) {
    const LakeParameters params =
        parameters_name.empty() ? checked_parameters(set) : lake_parameters(set, parameters_name);
    MemoryForcingSource source(table, params, adjustments);
    return run_source(params, physics, source, table.records(), keep_columns);
}

MemoryRun run_in_memory(const ParameterSet& set, const std::string& forcing_path,
                        const ForcingAdjustments& adjustments, bool keep_columns,
                        const PhysicsOptions& physics) {
    // The caller's set is const, so the path is replaced in a copy, before the parameters are
    // derived from it.
    ParameterSet named = set;
    named.forcing_file = forcing_path;
    const LakeParameters params = checked_parameters(named);
    // A file of the other type is refused as read_forcing_table refuses it (the model program
    // itself reads the file as "par.inf" says).
    check_forcing_file_type(forcing_path, params.forcing_type);
    CollectingConsole console;  // the pause switch's prompt is answered at once
    FileForcingSource source(params, console, "", adjustments);
    // The number of records in the file is not known here, so the step count alone sizes the
    // columns.
    return run_source(params, physics, source, params.step_count + 1LL, keep_columns);
}

FolderRun run_folder(const std::string& folder) {
    CollectingConsole console;
    FolderRun run;
    run.status = run_model_in_folder(console, folder);
    run.lines = std::move(console.lines);
    return run;
}

}  // namespace quarn
