// Running a lake configuration.
#include "model/lake_config/lake_run.h"

#include <filesystem>
#include <memory>

#include "model/formats/forcing_table.h"
#include "model/formats/general_number_text.h"
#include "model/formats/result_file_guard.h"
#include "model/met/dated_observations.h"
#include "model/met/met_export.h"
#include "model/observations/observation_columns_sink.h"
#include "model/observations/skill_scores.h"
#include "model/output/dated_result_sinks.h"
#include "model/physics/physics_warnings.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"
#include "model/support/input_error.h"
#include "model/support/run_folder_lock.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Runs a lake configuration from its forcing to its result files and scores. plan_met_run turns
// start and stop into record positions of the meteorology file, run_forcing picks the forcing
// source and drives run_lake, and run_lake_config sets up everything around that run. Input is
// read and checked before the output folder is made, the folder is locked before output names are
// checked, and the sinks open last. One tee sink hands the steps to the files, the observation
// columns and the caller's sink. run_lake_config_in_memory takes the same run_forcing path with a
// plan and a single sink, so both give the same forcing.
std::string in_folder(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

// The run of the configuration's forcing (met records or a classic table) with its
// adjustments and physics options into `sink`; the snowfall note goes into the report.
RunOutcome run_forcing(const LakeConfig& c, const MetRunPlan* plan, const ForcingTable& classic,
                       const LakeParameters& params, ResultSink& sink, LakeRunReport& report) {
    IgnoreWarnings warnings;
    RunOutcome outcome;
    // The plan pointer alone selects the kind of forcing: null means the classic table, otherwise
    // `classic` is not looked at and may be empty.
    if (plan != nullptr) {
        bool snowfall = false;
        // Streaming needs both conditions. Records already kept in the plan are used from memory,
        // and adjustments need a whole table to work on.
        if (plan->table == nullptr && c.adjustments.none()) {
            // The records streamed from the file: memory stays flat in the run's length.
            MetStream stream(plan->met);
            MetForcingSource source(stream, params, plan->first_record, c.met_options);
            outcome = run_lake(params, c.physics, source, sink, warnings);
            snowfall = source.had_snowfall();
        } else {
            // Adjusted records are formed from the records in memory.
            std::shared_ptr<const MetTable> table = plan->table;
            // A plan made without its records gets them read here, on every call. Repeated
            // adjusted runs should therefore use a plan made with `keep_records`, which skips this
            // reading.
            if (table == nullptr)
                table = std::make_shared<MetTable>(
                    read_met_table(plan->met.file_name, plan->met.options));
            MetTable adjusted;
            if (!c.adjustments.none()) adjust_met_table(*table, c.adjustments, adjusted);
            // Both arms of the choice are lvalues, so the source is given one of the two tables
            // without a copy. `table` and `adjusted` are declared outside the source and outlive
            // it.
            MetForcingSource source(c.adjustments.none() ? *table : adjusted, params,
                                    plan->first_record, c.met_options);
            outcome = run_lake(params, c.physics, source, sink, warnings);
            snowfall = source.had_snowfall();
        }
        // The flag is copied out of each source before that source goes out of scope, so one note
        // covers the whole run whichever way the records came. Its wording depends on whether the
        // file has a snow column.
        if (snowfall) {
            report.notes.push_back("snowfall on the ice from the " +
                                   std::string(plan->met.has(MetVariable::snow)
                                                   ? "Snow column"
                                                   : "rain at air temperatures at or below the "
                                                     "threshold"));
        }
    } else {
        // The classic source takes the adjustments itself, so no adjusted copy of the table is
        // formed as for meteorology records.
        MemoryForcingSource source(classic, params, c.adjustments);
        outcome = run_lake(params, c.physics, source, sink, warnings);
    }
    return outcome;
}

}  // namespace

RunOutcome run_lake_config_in_memory(const LakeConfig& c, const MetRunPlan& plan,
                                     ResultSink& sink) {
    // The parameters come from the plan, not from `c.parameters`: plan_met_run has fitted them to
    // the chosen records.
    const LakeParameters params = lake_parameters(plan.parameters, c.path);
    LakeRunReport report;
    // The empty table is only a placeholder, as the plan's address is never null. The report is
    // local, so a snowfall note is dropped here.
    return run_forcing(c, &plan, ForcingTable{}, params, sink, report);
}

void adjust_met_table(const MetTable& table, const ForcingAdjustments& a, MetTable& out) {
    // Line count, file name and first time stand for the identity of the table. When they agree,
    // `out` is taken to hold a copy from an earlier call and only the three adjusted columns are
    // written again. Reuse `out` only with the same table, since the other columns are not
    // refreshed. A new, empty `out` gets the full copy.
    if (out.lines.size() != table.lines.size() || out.file_name != table.file_name ||
        out.first_time != table.first_time) {
        out = table;
    }
    auto adjust = [&](MetVariable v, double factor, double offset) {
        const std::vector<double>& from = table.values[static_cast<int>(v)];
        std::vector<double>& to = out.values[static_cast<int>(v)];
        to.resize(from.size());
        // Values are formed from the untouched table, never from `out`, so repeated calls do not
        // pile up: a wind of 4.0 with factor 1.1 gives 4.4 on each call. An empty column stays
        // empty.
        for (std::size_t i = 0; i < from.size(); ++i) to[i] = from[i] * factor + offset;
    };
    adjust(MetVariable::wind_speed, a.wind_factor, 0);
    adjust(MetVariable::shortwave, a.shortwave_factor, 0);
    adjust(MetVariable::air_temp, 1, a.air_temperature_offset);
}

MetRunPlan plan_met_run(const LakeConfig& c, bool keep_records) {
    MetRunPlan plan;
    MetReadOptions options;
    options.utc_offset_minutes = c.forcing_utc_offset_minutes;
    options.fill_max_records = c.fill_gaps;
    if (keep_records) {
        auto table = std::make_shared<MetTable>(read_met_table(c.met_file, options));
        // The shape must be taken before the next line moves the pointer away, which leaves
        // `table` null.
        plan.met = table->shape();
        plan.table = std::move(table);
    } else {
        plan.met = scan_met_file(c.met_file, options);
    }
    const MetShape& t = plan.met;
    // A step that is not positive is replaced by one hour, which keeps the remainders and
    // divisions below defined.
    const std::int64_t step = t.step > 0 ? t.step : 3600;
    const std::int64_t from_first = c.start - t.first_time;
    const std::int64_t last_time = t.time_of(t.records() - 1);
    // The start must fall exactly on a record. With hourly records, 7200 s after the first one is
    // accepted, while 5400 s leaves a remainder of 1800 and is refused.
    if (from_first < 0 || c.start > last_time || from_first % step != 0) {
        throw InputError({c.path, c.start_line},
                         "time.start " + iso_time_text(c.start, c.utc_offset_minutes) +
                             " is not a record of " + t.file_name + " (" +
                             iso_time_text(t.first_time, c.utc_offset_minutes) + " to " +
                             iso_time_text(last_time, c.utc_offset_minutes) + ", every " +
                             std::to_string(step) + " s)");
    }
    // A zero-based index, exact because the remainder was checked above: 7200 s at a step of 3600
    // s gives record 2.
    plan.first_record = static_cast<long>(from_first / step);
    if (c.has_stop) {
        // The stop is tested against the start rather than the file's first record. That is
        // enough, because the start is already known to lie on a record.
        if (c.stop > last_time || (c.stop - c.start) % step != 0) {
            throw InputError({c.path, c.stop_line},
                             "time.stop " + iso_time_text(c.stop, c.utc_offset_minutes) +
                                 " is not a record of " + t.file_name + " (the last is " +
                                 iso_time_text(last_time, c.utc_offset_minutes) + ")");
        }
        // Both ends count, hence the added one: a stop 86400 s after the start with hourly records
        // gives 24 + 1 = 25 records.
        plan.records = static_cast<long>((c.stop - c.start) / step) + 1;
    } else {
        // Without a stop the run takes what is left: of 100 records with the first at index 2, 98
        // remain.
        plan.records = t.records() - plan.first_record;
    }
    // The parameters are built for the selected stretch, so the first record and the count must be
    // settled before this call. The offset passed is the one in force at the start instant.
    plan.parameters = met_run_parameters(t, c.parameters, plan.first_record, plan.records,
                                         c.time_axis(step).offset_at(c.start));
    // Only the file's name is kept, without its folder. This has to follow the assignment above,
    // which replaces the whole parameter set.
    plan.parameters.forcing_file = fs::path(c.met_file).filename().string();
    return plan;
}

LakeRunReport run_lake_config(const LakeConfig& c, ResultSink* also) {
    LakeRunReport report;
    // The order matters: entry 0 is the configuration and entry 1 the forcing file in both
    // branches below, and the classic check reads `inputs[1]`. Observation files come after them.
    // The list is what the output names are compared with, so a new input file belongs in it too.
    std::vector<std::string> inputs = {c.path};
    // Stays null for a classic forcing file, which is how run_forcing later tells the two cases
    // apart.
    std::unique_ptr<MetRunPlan> plan;
    ForcingTable classic;
    ParameterSet set;
    if (!c.met_file.empty()) {
        plan = std::make_unique<MetRunPlan>(plan_met_run(c));
        set = plan->parameters;
        inputs.push_back(c.met_file);
        for (const std::string& name : plan->met.ignored_columns) {
            report.notes.push_back(c.met_file + ": column \"" + name + "\" not used");
        }
        for (const MetFill& f : plan->met.fills) {
            report.notes.push_back(c.met_file + ": " + std::to_string(f.records) +
                                   (f.records == 1 ? " record of " : " records of ") + f.what +
                                   " filled after line " + std::to_string(f.after_line));
        }
    } else {
        classic = read_forcing_table(c.classic_file, c.classic_type);
        // The record count serves only when no stop is given; the step count is then one less,
        // since a run makes one step more than that count.
        set = classic_run_parameters(c, classic.records());
        inputs.push_back(c.classic_file);
    }
    if (!c.temperature_observations.empty()) inputs.push_back(c.temperature_observations);
    if (!c.ice_observations.empty()) inputs.push_back(c.ice_observations);
    if (!c.ice_thickness_observations.empty()) inputs.push_back(c.ice_thickness_observations);
    const LakeParameters params = lake_parameters(set, c.path);

    std::error_code made;
    // The error_code form reports failure without throwing, so it can be turned into an InputError
    // naming the folder. A folder that already exists is no error.
    fs::create_directories(c.output_folder, made);
    if (made) {
        throw InputError({c.output_folder, 0},
                         "cannot make the output folder (" + made.message() + ")");
    }
    // Held until the function returns. The sinks are declared after it and so are destroyed first,
    // which keeps the lock in place while they close their files.
    RunFolderLock lock(c.output_folder);
    const std::string csv_path = in_folder(c.output_folder, "results.csv");
    const std::string nc_path = in_folder(c.output_folder, "results.nc");
    // The names are checked before any sink exists. Both formats and their temporary names are
    // covered even when the configuration asks for only one of them.
    for (const std::string& p : {csv_path, nc_path, csv_path + ".partial", nc_path + ".partial"}) {
        refuse_unsafe_output_file(p, inputs);
    }
    if (c.write_classic) {
        refuse_unsafe_result_files(c.output_folder, c.path, inputs[1]);
        for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
            refuse_unsafe_output_file(in_folder(c.output_folder, name), inputs);
        }
    }

    // The parameters hold the step as a floating-point number of seconds, while dates are counted
    // in whole seconds, so a fraction would be cut off here.
    const TimeAxis axis = c.time_axis(static_cast<std::int64_t>(params.time_step));
    // `sinks` owns the file writers, while `targets` holds plain pointers for the tee. The
    // observation columns and `also` are owned elsewhere and appear only in `targets`.
    std::vector<std::unique_ptr<ResultSink>> sinks;
    std::vector<ResultSink*> targets;
    if (c.write_csv) {
        sinks.push_back(
            std::make_unique<CsvResultSink>(csv_path, axis, c.depths, params.lake_depth));
        // Entered when the sink is made, before the run. If the run throws, the report is lost
        // with it, so a caller never gets a list from a failed run.
        report.written.push_back(csv_path);
    }
    if (c.write_netcdf) {
        sinks.push_back(
            std::make_unique<NetcdfResultSink>(nc_path, axis, c.depths, params.lake_depth, c.path));
        report.written.push_back(nc_path);
    }
    if (c.write_classic) {
        sinks.push_back(std::make_unique<ResultFileSink>(c.output_folder));
        for (const char* name : {"Temperature.txt", "Depth.txt", "Flux.txt"}) {
            report.written.push_back(in_folder(c.output_folder, name));
        }
    }
    // Observations: read by date or step before the run, matched after it.
    const bool observed = !c.temperature_observations.empty() || !c.ice_observations.empty() ||
                          !c.ice_thickness_observations.empty();
    ObservationSet observations;
    std::unique_ptr<ObservationColumnsSink> columns;
    if (observed) {
        LineDates dates;
        dates.first_time = axis.start;
        dates.step = axis.step;
        dates.lines = params.step_count + 1;
        dates.utc_offset_minutes = axis.offset_at(axis.start);
        if (!c.temperature_observations.empty()) {
            observations.temperature =
                read_temperature_observations(c.temperature_observations, dates);
        }
        if (!c.ice_observations.empty()) {
            observations.ice = read_ice_events(c.ice_observations, dates);
        }
        if (!c.ice_thickness_observations.empty()) {
            observations.ice_thickness =
                read_ice_thickness_observations(c.ice_thickness_observations, dates);
        }
        // Made only when there are observations, to collect the model's values during the run; the
        // scoring below reads them back from `columns->columns`.
        columns = std::make_unique<ObservationColumnsSink>(dates.lines, params.lake_depth,
                                                           params.time_step);
    }
    for (auto& s : sinks) targets.push_back(s.get());
    if (columns) targets.push_back(columns.get());
    if (also != nullptr) targets.push_back(also);
    TeeSink tee(targets);
    const RunOutcome outcome = run_forcing(c, plan.get(), classic, params, tee, report);
    report.steps = outcome.steps_done;
    if (columns) {
        // Matching has to wait until run_forcing returns, because the columns are filled step by
        // step during the run.
        const ScoreTable table = score_matches(match_observations(observations, columns->columns));
        for (const ScoreName& name : all_score_names()) {
            // The number of pairs gets no entry of its own; it is added in brackets to each other
            // score of its group.
            if (name.kind == ScoreKind::n) continue;
            const double value = score_value(table, name);
            // Only NaN differs from itself, so this test drops scores without a usable value.
            if (value != value) continue;  // no pairs, or undefined
            report.scores.push_back(score_name_text(name) + " " + general_number_text(value, 4) +
                                    " (n " + std::to_string(table[name.group].n) + ")");
        }
        // Each reader counts its own rows outside the run, and the note gives one sum for the
        // three files.
        const long outside = observations.temperature.rows_without_step +
                             observations.ice.rows_without_step +
                             observations.ice_thickness.rows_without_step;
        if (outside > 0) {
            report.notes.push_back(std::to_string(outside) +
                                   " observation rows lie outside the run and are not scored");
        }
    }
    report.axis = axis;
    report.first_stamp = axis.stamp(0);
    // Stamps count from zero, so 25 steps end at stamp 24. With no step done, the last stamp
    // equals the first instead of asking for index -1.
    report.last_stamp = axis.stamp(outcome.steps_done > 0 ? outcome.steps_done - 1 : 0);
    return report;
}

}  // namespace quarn
