// The two forcing sources.
#include "model/run/forcing_source.h"

#include <optional>

#include "model/formats/forcing_bounds.h"
#include "model/formats/initial_state.h"
#include "model/physics/physics_constants.h"
#include "model/support/input_error.h"

namespace quarn {

std::string place_text(const RecordPlace& p) {
    if (p.line > 0) return p.file + ":" + std::to_string(p.line);
    return p.file + ", record " + std::to_string(p.record);
}

namespace {

// The short-wave factor on the radiation complete_record_radiation derives (Type A); a Type B
// record's global radiation is a column, adjusted with the columns.
double derived_shortwave_factor(const LakeParameters& params, const ForcingAdjustments& a) {
    return params.forcing_type == forcing_type_a ? a.shortwave_factor : 1.0;
}

// The initial state from the first record (fields made from its columns), then the record
// completed with the emission and albedo of that initial surface.
void start_from_first(RadiationClock& clock, const LakeParameters& params,
                      const ForcingAdjustments& adjustments, ForcingRecord& record,
                      LakeState& initial) {
    initial = initial_lake_state(params, record);
    const bool ice = initial.ice_thickness >= physics::ice_presence_min;
    complete_record_radiation(clock, params,
                              ice ? initial.ice_surface_temp : initial.mixed_layer_temp, ice,
                              derived_shortwave_factor(params, adjustments), record);
}

// A later record (fields made from its columns) completed with the modelled surface.
void complete_next(RadiationClock& clock, const LakeParameters& params,
                   const ForcingAdjustments& adjustments, double surface_temp,
                   ForcingRecord& record) {
    complete_record_radiation(clock, params, surface_temp, surface_temp < physics::freezing_temp,
                              derived_shortwave_factor(params, adjustments), record);
}

// Refuses a record holding a value no weather has, naming the record's place and the quantity.
// The place is asked for only then: making it copies the file name, once a step otherwise.
template <class Source>
void refuse_impossible(const double* values, int forcing_type, const Source& source) {
    const std::optional<ImpossibleValue> bad = impossible_forcing_value(values, forcing_type);
    if (!bad) return;
    const RecordPlace place = source.last_place();
    throw ImpossibleRecord({place.file, place.line, place.line > 0 ? 0 : place.record},
                           forcing_column_name(forcing_type, bad->column), bad->why, bad->found);
}

}  // namespace

FileForcingSource::FileForcingSource(const LakeParameters& params, Console& console,
                                     const std::string& open_path, ForcingAdjustments adjustments)
    : params_(params),
      file_(
          (check_forcing_adjustments(adjustments), open_forcing_file(params, console, open_path))),
      adjustments_(adjustments) {}

void FileForcingSource::read_record(ForcingRecord& record) {
    ForcingColumns columns;
    read_required(file_, columns);
    if (!adjustments_.none()) {
        adjust_columns(columns.values, params_.forcing_type, adjustments_, params_);
    }
    refuse_impossible(columns.values, params_.forcing_type, *this);
    record_from_columns(columns.values, params_.forcing_type, record);
}

void FileForcingSource::first(ForcingRecord& record, LakeState& initial) {
    read_record(record);
    start_from_first(file_.radiation_clock(), params_, adjustments_, record, initial);
}

void FileForcingSource::next(double surface_temp, ForcingRecord& record) {
    read_record(record);
    complete_next(file_.radiation_clock(), params_, adjustments_, surface_temp, record);
}

RecordPlace FileForcingSource::last_place() const {
    return {file_.file_name(), file_.record_line(), file_.records_read()};
}

MemoryForcingSource::MemoryForcingSource(const ForcingTable& table, const LakeParameters& params,
                                         ForcingAdjustments adjustments)
    : table_(table), params_(params), adjustments_(adjustments) {
    check_forcing_adjustments(adjustments);
    check_forcing_table(table);
    if (table.forcing_type != params.forcing_type) {
        throw InputError({table.file_name.empty() ? "forcing table" : table.file_name, 0},
                         "forcing type",
                         "the type of the parameters (" + std::to_string(params.forcing_type) + ")",
                         std::to_string(table.forcing_type));
    }
}

void MemoryForcingSource::throw_end_of_records() const {
    const std::string name = table_.file_name.empty() ? "forcing table" : table_.file_name;
    InputError error({name, 0}, "record " + std::to_string(next_ + 1), "a forcing record",
                     "the end of the records");
    // The record it looked for, as for a bad value of a table without lines (the message
    // already names it).
    if (table_.lines.empty()) error.where.record = next_ + 1;
    throw error;
}

const double* MemoryForcingSource::next_row() {
    if (next_ >= table_.records()) throw_end_of_records();
    const double* row = table_.row(next_++);
    if (!adjustments_.none()) {
        for (int c = 0; c < table_.columns; ++c) row_[c] = row[c];
        adjust_columns(row_, table_.forcing_type, adjustments_, params_);
        row = row_;
    }
    refuse_impossible(row, table_.forcing_type, *this);
    return row;
}

void MemoryForcingSource::first(ForcingRecord& record, LakeState& initial) {
    record_from_columns(next_row(), params_.forcing_type, record);
    start_from_first(clock_, params_, adjustments_, record, initial);
}

void MemoryForcingSource::next(double surface_temp, ForcingRecord& record) {
    record_from_columns(next_row(), params_.forcing_type, record);
    complete_next(clock_, params_, adjustments_, surface_temp, record);
}

RecordPlace MemoryForcingSource::last_place() const {
    const long index = next_ - 1;
    RecordPlace p;
    p.file = table_.file_name.empty() ? "forcing table" : table_.file_name;
    p.record = next_;
    if (index >= 0 && index < static_cast<long>(table_.lines.size())) p.line = table_.lines[index];
    return p;
}

}  // namespace quarn
