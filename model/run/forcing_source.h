// Where a run takes its forcing from: the forcing file as the model program reads it, or
// records held in memory.
#pragma once

#include <string>

#include "model/formats/derived_radiation.h"
#include "model/formats/forcing_file.h"
#include "model/formats/forcing_record.h"
#include "model/formats/forcing_table.h"
#include "model/formats/lake_parameters.h"
#include "model/physics/lake_state.h"
#include "model/support/console.h"
#include "model/support/input_error.h"

namespace quarn {

// The place of a record, for messages: file and line, or its 1-based index when it has no
// line (records made in memory).
struct RecordPlace {
    std::string file;  // the file name, or "forcing table" for records made in memory
    long line = 0;     // 1-based line of the record, 0 when it has none
    long record = 0;   // 1-based record index
};

// "forcing.txt:12" or "forcing table, record 12".
std::string place_text(const RecordPlace& place);

// A record that was read but holds a value outside its column's physical range
// (forcing_bounds.h): `where` is the record's place, `field` the quantity, `found` the value
// with its unit, `expected` why it is impossible.
class ImpossibleRecord : public InputError {
public:
    using InputError::InputError;
};

// The sources throw ImpossibleRecord from first() and next() for such a record (after the
// adjustments), and InputError for one that cannot be read.
class ForcingSource {
public:
    virtual ~ForcingSource() = default;
    // Reads the first record into `record` and builds the initial lake state from it
    // (initial_lake_state). Throws InputError when the record is bad or missing.
    virtual void first(ForcingRecord& record, LakeState& initial) = 0;
    // Reads the next record into `record`; surface_temp [K] is the current modelled surface
    // temperature (Type A radiation). Throws InputError when it is bad or missing.
    virtual void next(double surface_temp, ForcingRecord& record) = 0;
    // The same, for a source that needs more of the current modelled state than its surface
    // temperature (the meteorology source: the albedo of snow). The run calls this one.
    virtual void next_from_state(const LakeState& state, ForcingRecord& record) {
        next(state.surface_temp, record);
    }
    // The place of the record read last.
    virtual RecordPlace last_place() const = 0;
};

// The forcing file named in the parameters, read as the model program reads it (with the
// adjustments of ForcingAdjustments applied as MemoryForcingSource applies them). The
// constructor shows the file-name prompt and pauses on `console` when the pause switch is on,
// then opens the file (InputError naming it when it cannot). Keeps a reference to `params`
// for its lifetime.
class FileForcingSource final : public ForcingSource {
public:
    // `open_path`, when not empty, is where the file named in the parameters is opened from.
    FileForcingSource(const LakeParameters& params, Console& console,
                      const std::string& open_path = "", ForcingAdjustments adjustments = {});
    void first(ForcingRecord& record, LakeState& initial) override;
    void next(double surface_temp, ForcingRecord& record) override;
    RecordPlace last_place() const override;
    void close() { file_.close(); }
    ForcingFile& file() { return file_; }

private:
    // The record's fields from its columns, adjusted when there are adjustments.
    void read_record(ForcingRecord& record);

    const LakeParameters& params_;
    ForcingFile file_;
    ForcingAdjustments adjustments_;
};

// Records of a table, derived exactly as the file reader derives them, so a record from
// memory gives the same bits as the same record read from text. The adjustments are applied
// to every record (ForcingAdjustments). Keeps references to `table` and `params` for its
// lifetime: both must outlive it. Throws InputError (check_forcing_table) for a bad table
// or one of another forcing type than the parameters'.
class MemoryForcingSource final : public ForcingSource {
public:
    MemoryForcingSource(const ForcingTable& table, const LakeParameters& params,
                        ForcingAdjustments adjustments = {});
    MemoryForcingSource(const ForcingTable&&, const LakeParameters&,
                        ForcingAdjustments = {}) = delete;  // would dangle
    void first(ForcingRecord& record, LakeState& initial) override;
    void next(double surface_temp, ForcingRecord& record) override;
    RecordPlace last_place() const override;

private:
    // The raw columns of the next record, adjusted; InputError past the last record.
    const double* next_row();
    [[noreturn]] void throw_end_of_records() const;

    const ForcingTable& table_;
    const LakeParameters& params_;
    ForcingAdjustments adjustments_;
    long next_ = 0;  // index of the next record
    double row_[8] = {};
    RadiationClock clock_{};
};

}  // namespace quarn
