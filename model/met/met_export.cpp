// Export of a meteorology run as classic files.
#include "model/met/met_export.h"

#include "model/formats/forcing_file.h"
#include "model/formats/result_file_guard.h"
#include "model/physics/physics_warnings.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"
#include "model/support/run_folder_lock.h"

namespace quarn {
namespace {

// Runs a lake on meteorology records and leaves behind the two files that let the classic reader
// repeat the run. The parameter set is derived from the table first, then a recorder placed
// between the run and its source copies the source's columns after every record. Both targets are
// checked before the run starts and written after it ends, so a run that throws does not reach the
// writing calls.
std::string in_folder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

ClassicForcingRecorder::ClassicForcingRecorder(MetForcingSource& source, int forcing_type)
    : source_(source), table_(empty_forcing_table(forcing_type)) {}

void ClassicForcingRecorder::keep_row() {
    // The pointer is to the source's own buffer, which the next record overwrites, so this must
    // follow the source's call and must copy.
    const double* c = source_.last_columns();
    table_.values.insert(table_.values.end(), c, c + table_.columns);
}

void ClassicForcingRecorder::first(ForcingRecord& record, LakeState& initial) {
    source_.first(record, initial);
    keep_row();
}

void ClassicForcingRecorder::next(double surface_temp, ForcingRecord& record) {
    source_.next(surface_temp, record);
    keep_row();
}

void ClassicForcingRecorder::next_from_state(const LakeState& state, ForcingRecord& record) {
    source_.next_from_state(state, record);
    keep_row();
}

ParameterSet met_run_parameters(const MetTable& table, ParameterSet set, long first_record,
                                long records, int utc_offset_minutes) {
    return met_run_parameters(table.shape(), std::move(set), first_record, records,
                              utc_offset_minutes);
}

ParameterSet met_run_parameters(const MetShape& table, ParameterSet set, long first_record,
                                long records, int utc_offset_minutes) {
    // A step of 0 leaves the time step that the caller's set holds.
    if (table.step > 0) set.time_step_minutes = static_cast<double>(table.step) / 60;
    // The first record gives the start and each later one a step: 25 hourly records make 24 steps.
    set.step_count = static_cast<double>(records - 1);
    set.forcing_type = table.has(MetVariable::longwave) ? forcing_type_b : forcing_type_a;
    const std::int64_t local =
        table.time_of(first_record) + static_cast<std::int64_t>(utc_offset_minutes) * 60;
    std::int64_t days = local / 86400;
    // Division truncates towards zero, so a time before 1970 needs the day below: local = -3600
    // gives 0, then -1, which is 31 December 1969.
    if (local % 86400 < 0) --days;
    int year;
    unsigned month, day;
    civil_from_days(days, year, month, day);
    // The 1 added makes 1 January day 1, so 1 February is 31 + 1 = 32.
    set.first_julian_day = static_cast<double>(days - days_from_civil(year, 1, 1) + 1);
    return set;
}

MetExport export_met_run(const MetTable& table, ParameterSet set, long first_record, long records,
                         int utc_offset_minutes, const MetRunOptions& options,
                         const std::string& folder, const std::string& forcing_name) {
    set = met_run_parameters(table, std::move(set), first_record, records, utc_offset_minutes);
    set.forcing_file = forcing_name;
    // The source keeps a reference to these parameters, so they must stay alive until the run is
    // over.
    const LakeParameters params = lake_parameters(set, "par.inf");

    RunFolderLock lock(folder);
    const std::string forcing_path = in_folder(folder, forcing_name);
    const std::string par_path = in_folder(folder, "par.inf");
    refuse_unsafe_output_file(forcing_path, {table.file_name});
    refuse_unsafe_output_file(par_path, {table.file_name});

    MetForcingSource source(table, params, first_record, options);
    ClassicForcingRecorder recorder(source, params.forcing_type);
    SummarySink sink;
    IgnoreWarnings warnings;
    run_lake(params, recorder, sink, warnings);

    write_forcing_table(recorder.table(), forcing_path);
    write_parameter_set(set, par_path);
    MetExport result;
    result.records = records;
    result.snowfall = source.had_snowfall();
    if (result.snowfall) {
        result.note = forcing_path +
                      ": the run had snowfall, which a classic forcing file cannot carry: the "
                      "model program runs these records without snow on the ice";
    }
    return result;
}

}  // namespace quarn
