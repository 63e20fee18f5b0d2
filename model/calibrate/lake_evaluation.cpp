// Running one candidate in memory and scoring it against the observations.
#include "model/calibrate/lake_evaluation.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "model/formats/named_forcing.h"
#include "model/formats/physics_option_table.h"
#include "model/lake_config/lake_config.h"
#include "model/lake_config/lake_run.h"
#include "model/met/dated_observations.h"
#include "model/met/met_forcing_source.h"
#include "model/observations/observation_files.h"
#include "model/physics/physics_warnings.h"
#include "model/run/forcing_source.h"
#include "model/run/run_lake.h"
#include "model/run/run_steps.h"
#include "model/support/input_error.h"
#include "model/support/thread_pool.h"

namespace quarn {
namespace {

// Loads what all candidates of a calibration share, then runs and scores each candidate against it
// in memory. The base comes from a lake configuration or from a run folder; candidate_run lays one
// set of values over copies of it, and LakeEvaluator::run steps the model into the sink, matches
// the columns with the observations and reduces the scores to one objective. Evaluations only read
// the base, but an evaluator overwrites its own sink and adjusted met table, so it serves one run
// at a time and columns() shows the latest. Input errors leave the loading functions as exceptions
// but become a failure text in a run.
constexpr double seconds_per_minute = 60;

// The forcing adjustment a calibratable name stands for; nullptr for a par.inf line.
double* adjustment_named(ForcingAdjustments& adjustments, const std::string& name) {
    if (name == "wind_factor") return &adjustments.wind_factor;
    if (name == "shortwave_factor") return &adjustments.shortwave_factor;
    if (name == "air_temperature_offset") return &adjustments.air_temperature_offset;
    return nullptr;
}

}  // namespace

namespace {

// The dates of the result lines of a lake's run, for observations by date.
LineDates lake_line_dates(const LakeConfig& lake, const ParameterSet& set) {
    LineDates dates;
    dates.first_time = lake.start;
    // Rounded to whole seconds, not cut, so a product that lands just below an integer does not
    // lose a second. A 60-minute step over 24 steps gives step 3600 and 25 lines, as the start has
    // a line of its own.
    dates.step = static_cast<std::int64_t>(std::llround(set.time_step_minutes * 60));
    dates.lines = static_cast<long>(set.step_count) + 1;
    // Needs the step set above. The one offset, taken at the start, goes with all lines of the
    // run.
    dates.utc_offset_minutes = lake.time_axis(dates.step).offset_at(lake.start);
    return dates;
}

CalibrationBase load_lake_base(const CalibrationConfig& config) {
    CalibrationBase base;
    const LakeConfig& lake = *config.lake;
    base.lake = config.lake;
    base.par_path = lake.path;
    base.adjustments = lake.adjustments;
    // Exactly one source of records is filled: the met plan or the classic table. records() and
    // LakeEvaluator::run later choose by the same null test on met.
    if (config.met_plan != nullptr) {
        base.met = config.met_plan;
        base.parameters = base.met->parameters;
        base.forcing_path = lake.met_file;
        // Worked out here once, on several threads, because the candidates share them; left null
        // for other forcing types, and then a run does without.
        if (base.met->table != nullptr && base.parameters.forcing_type == forcing_type_b) {
            base.wet_bulbs = std::make_shared<const MetWetBulbs>(
                met_wet_bulbs(*base.met->table, config.threads > 0 ? config.threads : all_cores()));
        }
    } else {
        base.forcing_path = lake.classic_file;
        base.forcing = read_forcing_table(lake.classic_file, lake.classic_type);
        base.parameters = classic_run_parameters(lake, base.forcing.records());
    }
    (void)lake_parameters(base.parameters, base.par_path);
    // Follows the parameters, since the dates depend on their time step and step count.
    const LineDates dates = lake_line_dates(lake, base.parameters);
    if (!config.temperature_path.empty()) {
        base.observations.temperature =
            read_temperature_observations(config.temperature_path, dates);
    }
    if (!config.ice_path.empty()) base.observations.ice = read_ice_events(config.ice_path, dates);
    if (!config.ice_thickness_path.empty()) {
        base.observations.ice_thickness =
            read_ice_thickness_observations(config.ice_thickness_path, dates);
    }
    return base;
}

}  // namespace

long CalibrationBase::records() const { return met != nullptr ? met->records : forcing.records(); }

CalibrationBase load_calibration_base(const CalibrationConfig& config) {
    namespace fs = std::filesystem;
    // A lake configuration takes its own path; everything below is for a run folder with a
    // par.inf.
    if (config.lake != nullptr) return load_lake_base(config);
    CalibrationBase base;
    base.par_path = (fs::path(config.run_folder) / "par.inf").string();
    base.parameters = read_parameter_set(base.par_path);
    const LakeParameters checked = lake_parameters(base.parameters, base.par_path);
    // Tidies "." and ".." in the text of the path without asking the disk, so the path in messages
    // is readable.
    base.forcing_path = fs::path(forcing_file_path(config.run_folder, checked.forcing_file_name))
                            .lexically_normal()
                            .string();
    // Checked before reading so that the error points at the run line of the configuration, where
    // the user chose the folder.
    if (!fs::is_regular_file(base.forcing_path)) {
        throw InputError({config.config_path, config.run_line},
                         "run: the forcing file named in " + base.par_path +
                             " does not exist: " + quoted_text(base.forcing_path));
    }
    // One record more than there are steps, the same count as the result lines.
    base.forcing = read_forcing_table(base.forcing_path, checked.forcing_type,
                                      static_cast<long>(checked.step_count) + 1);
    if (!config.temperature_path.empty()) {
        base.observations.temperature = read_temperature_observations(config.temperature_path);
    }
    if (!config.ice_path.empty()) base.observations.ice = read_ice_events(config.ice_path);
    if (!config.ice_thickness_path.empty()) {
        base.observations.ice_thickness =
            read_ice_thickness_observations(config.ice_thickness_path);
    }
    return base;
}

// Starts from copies, so the shared base stays as it was and parameters not being calibrated keep
// their base values. The order of values must match config.parameters, as they are paired by
// position.
CandidateRun candidate_run(const CalibrationBase& base, const CalibrationConfig& config,
                           const std::vector<double>& values) {
    CandidateRun run;
    run.parameters = base.parameters;
    run.adjustments = base.adjustments;
    run.physics = config.physics;
    for (std::size_t i = 0; i < config.parameters.size(); ++i) {
        const std::string name = config.parameters[i].info->name;
        if (config.parameters[i].info->target == CalibratedTarget::physics) {
            // The target is tested first, so a physics name never reaches the two lookups below; a
            // name that is no forcing adjustment is taken as a par.inf value.
            set_physics_option(run.physics, name, values[i]);
        } else if (double* adjustment = adjustment_named(run.adjustments, name)) {
            *adjustment = values[i];
        } else {
            set_parameter(run.parameters, name, values[i]);
        }
    }
    return run;
}

double objective_value(const CalibrationConfig& config, const ScoreTable& scores) {
    double sum = 0;
    for (const ObjectiveWeight& w : config.objective) {
        // Skipped before the term is looked at: an undefined score with weight 0 must not make the
        // whole objective infinite.
        if (w.weight == 0) continue;
        const double term = objective_term(scores, w.score);
        // Infinity instead of NaN, because infinity still compares as worse than any finite
        // objective while every < with NaN is false. With weights 1 and 0.5 and terms 0.8 and 0.4
        // the sum is 1.0.
        if (std::isnan(term)) return std::numeric_limits<double>::infinity();
        sum += w.weight * term;
    }
    return sum;
}

Evaluation LakeEvaluator::evaluate(long index, const std::vector<double>& values) {
    return run(index, values, candidate_run(base_, config_, values));
}

Evaluation LakeEvaluator::evaluate_uncalibrated() {
    // The values that leave the forcing as it is and par.inf as the run folder holds it.
    ForcingAdjustments none = base_.adjustments;
    // Reads back the present value of each configured parameter from where candidate_run would
    // write it, so the run below goes through the same path as any candidate and its values can be
    // listed beside theirs.
    std::vector<double> values;
    for (const ParameterSpace& p : config_.parameters) {
        const std::string name = p.info->name;
        const double* adjustment = adjustment_named(none, name);
        if (p.info->target == CalibratedTarget::physics) {
            values.push_back(get_physics_option(config_.physics, name));
        } else {
            values.push_back(adjustment != nullptr ? *adjustment
                                                   : get_parameter(base_.parameters, name));
        }
    }
    // Index 0 is kept for this run; the search counts from 1.
    return run(0, values, candidate_run(base_, config_, values));
}

Evaluation LakeEvaluator::run(long index, const std::vector<double>& values,
                              const CandidateRun& candidate) {
    Evaluation e;
    e.index = index;
    e.values = values;
    const double lake_depth = candidate.parameters.lake_depth;
    // Done before anything can throw, so a candidate that fails its checks leaves no columns of
    // the previous run to be scored.
    sink_.reset(lake_depth, candidate.parameters.time_step_minutes * seconds_per_minute,
                static_cast<long long>(base_.records()));
    try {
        // Inside the try because a candidate's values can be unusable together even when each lies
        // within its own bounds.
        const LakeParameters params = lake_parameters(candidate.parameters, base_.par_path);
        check_physics_options(candidate.physics);  // kz_min above kz_max fails the candidate
        IgnoreWarnings warnings;
        // final classes: direct per-step calls
        if (base_.met != nullptr) {
            // Without adjustments the shared table is used directly; otherwise the adjusted
            // records go into the evaluator's own table, since other evaluators may be reading the
            // shared one.
            const bool plain = candidate.adjustments.none();
            if (!plain) adjust_met_table(*base_.met->table, candidate.adjustments, adjusted_);
            const MetTable& table = plain ? *base_.met->table : adjusted_;
            MetForcingSource source(table, params, base_.met->first_record,
                                    base_.lake->met_options);
            // The shared wet bulbs belong to the unadjusted records, so they are used only if they
            // still hold for this table; a shifted air temperature, for one, rules them out.
            if (base_.wet_bulbs != nullptr && met_wet_bulbs_hold(*base_.wet_bulbs, table)) {
                source.use_wet_bulbs(base_.wet_bulbs.get());
            }
            run_steps(params, candidate.physics, source, sink_, warnings);
        } else {
            MemoryForcingSource source(base_.forcing, params, candidate.adjustments);
            run_steps(params, candidate.physics, source, sink_, warnings);
        }
    } catch (const InputError& error) {
        e.failure = error.what();
    } catch (const std::invalid_argument& error) {
        e.failure = error.what();
    }
    // Also reached after a failure, so the scores then describe whatever the sink received before
    // the stop.
    const Matches cal = match_observations(base_.observations, sink_.columns, config_.calibration);
    e.calibration = score_matches(cal);
    if (config_.has_validation) {
        e.validation = score_matches(
            match_observations(base_.observations, sink_.columns, config_.validation));
    }
    // The failure decides, not the scores: a run that stopped early could still score well on the
    // lines it reached, and must not win the search.
    e.objective = e.failure.empty() ? objective_value(config_, e.calibration)
                                    : std::numeric_limits<double>::infinity();
    return e;
}

}  // namespace quarn
