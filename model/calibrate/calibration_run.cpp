// The steps of a calibration and the writing of its output folder.
#include "model/calibrate/calibration_run.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "model/calibrate/calibration_report.h"
#include "model/calibrate/evaluation_log.h"
#include "model/calibrate/fit_analysis.h"
#include "model/formats/physics_option_table.h"
#include "model/lake_config/lake_config.h"
#include "model/lake_config/lake_run.h"
#include "model/met/met_export.h"
#include "model/physics/physics_warnings.h"
#include "model/run/forcing_source.h"
#include "model/run/run_lake.h"
#include "model/support/input_error.h"
#include "model/support/output_guard.h"
#include "model/support/replaced_file.h"
#include "model/support/run_folder_lock.h"
#include "model/support/thread_pool.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Every name the calibration writes into its output folder besides the forcing file and the
// temporary files of the refinements (evaluation_part_prefix and a number).
constexpr const char* written_names[] = {"par.inf",     "Temperature.txt", "Depth.txt",
                                         "Flux.txt",    "evaluations.csv", "report.html",
                                         "physics.yaml"};
constexpr const char* evaluation_part_prefix = ".evaluations-local-";

// What the messages call a file of the output folder.
constexpr const char* output_file_what = "the calibration's file";

// Takes the lock of the output folder for the whole calibration, at once or not at all: the
// lock 1qn and quarn-batch take there, so no run, batch or other calibration writes into the
// folder meanwhile.
RunFolderLock lock_output_folder(const std::string& folder) {
    return RunFolderLock(folder, run_folder_lock_name, RunFolderLock::Sharing::exclusive,
                         "a model run, a batch or another calibration is writing into this "
                         "folder (it holds this lock file); two programs in one folder would "
                         "mix their files; wait until it has finished or give another output "
                         "folder");
}

// Refuses, before anything is written, a link or what is not a plain file in place of any
// name the calibration writes into `folder`: the names given and every temporary file of the
// refinements that an earlier calibration may have left.
void refuse_unsafe_output_names(const std::string& folder, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        refuse_unsafe_output((fs::path(folder) / name).string(), output_file_what);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(evaluation_part_prefix, 0) == 0)
            refuse_unsafe_output(it->path().string(), output_file_what);
    }
}

// The band of the behavioural sets: those the search kept, the others run again side by side;
// the min/max are the same whatever order they finish in.
TemperatureBand behavioural_band(const CalibrationBase& base, const CalibrationConfig& config,
                                 const BestRunTemperatures& kept,
                                 const std::vector<EvaluationRecord>& behavioural, int threads) {
    TemperatureBand band;
    const std::vector<EvaluationRecord> sets = kept.add_kept(behavioural, band);
    std::mutex mutex;
    run_on_threads(static_cast<long>(sets.size()), threads, [&](long k) {
        LakeEvaluator ev(base, config);
        const EvaluationRecord& r = sets[static_cast<std::size_t>(k)];
        const Evaluation e = ev.evaluate(r.index, r.values);
        if (!e.failure.empty()) return;
        const std::lock_guard<std::mutex> lock(mutex);
        band.add(ev.columns());
    });
    return band;
}

}  // namespace

std::vector<std::string> write_candidate_folder(const CalibrationBase& base,
                                                const CalibrationConfig& config,
                                                const std::vector<double>& values,
                                                const std::string& folder) {
    std::vector<std::string> notes;
    const CandidateRun run = candidate_run(base, config, values);
    if (base.lake != nullptr) {
        // The calibrated lake.yaml repeats the calibrated run with `quarn run` (its output
        // into "out" beside it); it names the forcing and observations by absolute paths.
        replace_file((fs::path(folder) / "lake.yaml").string(),
                     lake_config_text_with(
                         *base.lake, run.parameters, run.adjustments, run.physics, "out",
                         "The calibrated lake of " + base.lake->path + " (quarn calibrate " +
                             config.config_path + ")\nrun it with: quarn run lake.yaml"));
    }
    if (base.met != nullptr) {
        // A met forcing: the classic export of the calibrated run (its records' classic
        // columns, the surface temperature the modelled one) and its par.inf, as export_met_run
        // writes them, with the result files of the in-memory run.
        ParameterSet set = run.parameters;
        const std::string forcing_name =
            fs::path(base.forcing_path).stem().string() +
            (set.forcing_type == forcing_type_a ? "_typeA.txt" : "_typeB.txt");
        set.forcing_file = forcing_name;
        const LakeParameters params = lake_parameters(set, base.par_path);
        MetTable adjusted;
        if (!run.adjustments.none()) adjust_met_table(*base.met->table, run.adjustments, adjusted);
        MetForcingSource source(run.adjustments.none() ? *base.met->table : adjusted, params,
                                base.met->first_record, base.lake->met_options);
        ClassicForcingRecorder recorder(source, params.forcing_type);
        ResultFileSink sink(folder);
        IgnoreWarnings warnings;
        try {
            run_lake(params, run.physics, recorder, sink, warnings);
        } catch (const RunStopped& stopped) {
            sink.close();
            notes.push_back(std::string("The best run stopped early: ") + stopped.what());
        }
        write_forcing_table(recorder.table(), (fs::path(folder) / forcing_name).string());
        write_parameter_set(set, (fs::path(folder) / "par.inf").string());
        if (source.had_snowfall()) {
            notes.push_back(
                "The calibrated run had snowfall on the ice, which a classic forcing file cannot "
                "carry: the model program run in the output folder (par.inf, " +
                forcing_name +
                ") runs without snow, and its results differ from the calibrated run's result "
                "files; quarn run lake.yaml in the output folder repeats the calibrated run.");
        }
        if (any_physics_option_on(run.physics)) {
            notes.push_back(
                "The calibrated run has physics options on (the physics section of lake.yaml in "
                "the output folder), which the model program does not have: the model program "
                "run in the output folder runs without them.");
        }
        return notes;
    }
    ParameterSet set = run.parameters;
    const std::string forcing_name = fs::path(base.forcing_path).filename().string();
    set_parameter(set, "forcing_file", forcing_name);
    const LakeParameters params = lake_parameters(set, base.par_path);
    const ForcingTable adjusted = adjusted_table(base.forcing, run.adjustments, params);
    write_forcing_table(adjusted, (fs::path(folder) / forcing_name).string());
    write_parameter_set(set, (fs::path(folder) / "par.inf").string());
    if (params.forcing_type == forcing_type_a && run.adjustments.shortwave_factor != 1) {
        notes.push_back(
            "The short-wave factor of a Type A run scales the radiation the model derives, which "
            "no column of the forcing file holds: the model program run in the output folder "
            "does not apply it, and its results differ from the calibrated run's result files.");
    }
    if (any_physics_option_on(run.physics)) {
        replace_file((fs::path(folder) / "physics.yaml").string(),
                     physics_options_yaml(run.physics));
        notes.push_back(
            "The calibrated run has physics options on (physics.yaml in the output folder), which "
            "the model program does not have: the model program run in the output folder runs "
            "without them, and its results differ from the calibrated run's result files.");
    }
    // The result files of the in-memory run, as the model program writes them.
    ResultFileSink sink(folder);
    MemoryForcingSource source(base.forcing, params, run.adjustments);
    IgnoreWarnings warnings;
    try {
        run_lake(params, run.physics, source, sink, warnings);
    } catch (const RunStopped& stopped) {
        sink.close();
        notes.push_back(std::string("The best run stopped early: ") + stopped.what());
    }
    return notes;
}

CalibrationResult calibrate(const CalibrationConfig& config, SearchProgress* progress,
                            const std::atomic<bool>* stop) {
    const auto started = std::chrono::steady_clock::now();
    const CalibrationBase base = load_calibration_base(config);
    // A validation period that starts after the run's last result line scores nothing: say so
    // rather than leave its scores empty without a word. Likewise the observation rows the run
    // cannot use as they are: without a step, deeper than the lake, after the run's end.
    const long lines = static_cast<long>(base.parameters.step_count) + 1;
    std::vector<std::string> input_notes =
        observation_notes(base.observations, base.parameters.lake_depth, lines);
    if (config.has_validation && config.validation.first > lines) {
        input_notes.push_back(
            "The validation period (steps " + std::to_string(config.validation.first) + " to " +
            std::to_string(config.validation.last) + ") starts after the run's last result line (" +
            std::to_string(lines) + "): it has no score.");
    }
    // Nothing the calibration read may be written over: the forcing file par.inf names is
    // known only now (after "Use these values" it may lie in an earlier output folder).
    std::vector<CalibrationInput> inputs = configured_inputs(config);
    inputs.push_back({"the forcing file par.inf names", base.forcing_path});
    std::vector<std::string> written(std::begin(written_names), std::end(written_names));
    written.push_back(fs::path(base.forcing_path).filename().string());
    if (base.lake != nullptr) written.push_back("lake.yaml");
    if (base.met != nullptr) {
        written.push_back(
            fs::path(base.forcing_path).stem().string() +
            (base.parameters.forcing_type == forcing_type_a ? "_typeA.txt" : "_typeB.txt"));
    }
    check_output_folder(config, inputs, written);
    std::error_code ec;
    fs::create_directories(config.output_folder, ec);
    if (ec || !fs::is_directory(config.output_folder, ec)) {
        throw InputError({config.config_path, config.output_line > 0 ? config.output_line : 1},
                         "output: cannot create the output folder " +
                             path_text(config.output_folder) +
                             (ec ? " (" + ec.message() + ")" : std::string()));
    }
    const RunFolderLock output_lock = lock_output_folder(config.output_folder);
    refuse_unsafe_output_names(config.output_folder, written);

    CalibrationResult result;
    result.threads = thread_count(config.threads);
    LakeEvaluator evaluator(base, config);
    result.uncalibrated = evaluator.evaluate_uncalibrated();
    if (!result.uncalibrated.failure.empty()) {
        throw InputError(
            {config.config_path, config.run_line},
            "run: the run folder's own set does not run: " + result.uncalibrated.failure);
    }
    // A weighted score without observations would make every objective undefined.
    for (const ObjectiveWeight& w : config.objective) {
        if (w.weight > 0 && result.uncalibrated.calibration[w.score.group].n == 0) {
            throw InputError({config.config_path, w.config_line},
                             "objective: " + score_name_text(w.score) +
                                 ": no observation of this group in the calibration period");
        }
    }
    ReportInput report;
    report.uncalibrated_columns = evaluator.columns();
    const EvaluationLog log(config, base.observations, report.uncalibrated_columns);
    result.groups = log.groups();

    const std::string log_path = (fs::path(config.output_folder) / "evaluations.csv").string();
    GuardedOutput log_out(log_path, output_file_what);
    log_out << log.header() << log.line(result.uncalibrated, "uncalibrated", -1);
    BestRunTemperatures kept(band_sets_max);
    const SearchOutcome search = run_search(
        base, config, log, log_out,
        (fs::path(config.output_folder) / evaluation_part_prefix).string(), progress, stop, &kept);
    if (!log_out.close()) throw InputError({log_path, 0}, "cannot write the file");

    result.evaluations = search.evaluations;
    result.planned = search.planned;
    result.stopped = search.stopped;
    result.have_best = search.best.index > 0 && std::isfinite(search.best.objective);
    if (result.have_best) {
        result.best = search.best;
        // The best set again, for its columns (the same bits as during the search).
        evaluator.evaluate(result.best.index, result.best.values);
        report.best_columns = evaluator.columns();
        result.notes =
            write_candidate_folder(base, config, result.best.values, config.output_folder);
        report.analysis = analyse_fit(config, search.records, result.best.objective);
        report.band =
            behavioural_band(base, config, kept, report.analysis.behavioural, result.threads);
        result.warnings = fit_warnings(config, result.groups, result.uncalibrated, result.best);
    } else {
        result.notes.push_back("No evaluation ran to its end: the output folder holds no par.inf.");
    }
    result.notes.insert(result.notes.begin(), input_notes.begin(), input_notes.end());
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    report.config = &config;
    report.observations = &base.observations;
    report.groups = result.groups;
    report.uncalibrated = result.uncalibrated;
    report.have_best = result.have_best;
    report.best = result.best;
    report.evaluations = result.evaluations;
    report.planned = result.planned;
    report.stopped = result.stopped;
    report.seconds = result.seconds;
    report.threads = result.threads;
    report.notes = result.notes;
    report.warnings = result.warnings;
    report.records = &search.records;
    replace_file((fs::path(config.output_folder) / "report.html").string(),
                 calibration_report_html(report));
    return result;
}

}  // namespace quarn
