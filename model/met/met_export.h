// A meteorology run written as a classic forcing file and "par.inf", for the model program.
#pragma once

#include <string>

#include "model/formats/forcing_table.h"
#include "model/formats/parameter_set.h"
#include "model/met/met_forcing_source.h"

namespace quarn {

// Passes every record of a meteorology source on and keeps its classic columns in a forcing
// table of the parameters' type (written with write_forcing_table: numbers that read back to
// the same double).
class ClassicForcingRecorder final : public ForcingSource {
public:
    explicit ClassicForcingRecorder(MetForcingSource& source, int forcing_type);
    void first(ForcingRecord& record, LakeState& initial) override;
    void next(double surface_temp, ForcingRecord& record) override;
    void next_from_state(const LakeState& state, ForcingRecord& record) override;
    RecordPlace last_place() const override { return source_.last_place(); }
    const ForcingTable& table() const { return table_; }

private:
    void keep_row();
    MetForcingSource& source_;
    ForcingTable table_;
};

struct MetExport {
    long records = 0;       // records written
    bool snowfall = false;  // the run had snowfall, which the classic file cannot carry
    std::string note;       // what the export tells about the snowfall, "" when none fell
};

// Runs the lake of `set` (its time step, step count, forcing type and first Julian day are
// set from the table: records `first_record` .. `first_record + records - 1`, the day in the
// local time `utc_offset_minutes`) on the table and writes, in `folder` under its lock,
// `forcing_name` (the records' classic columns, the surface temperature the modelled one)
// and "par.inf" naming it, so that the model program there reproduces the run. A run with
// snowfall is written as well, with the note that the model program runs it without snow.
// Throws InputError when a target is a link, not a plain file or the table file, or when the
// run stops (RunStopped).
MetExport export_met_run(const MetTable& table, ParameterSet set, long first_record, long records,
                         int utc_offset_minutes, const MetRunOptions& options,
                         const std::string& folder, const std::string& forcing_name);

// The parameter set of a run on the table: `set` with the time step, the step count (records
// - 1), the forcing type (Type B with long-wave, Type A with cloud cover only) and the first
// Julian day of record `first_record` in local time.
ParameterSet met_run_parameters(const MetTable& table, ParameterSet set, long first_record,
                                long records, int utc_offset_minutes);
ParameterSet met_run_parameters(const MetShape& table, ParameterSet set, long first_record,
                                long records, int utc_offset_minutes);

}  // namespace quarn
