// Per-type plausibility of forcing values.
#include "model/check/plausibility.h"

#include <cmath>
#include <optional>

#include "model/formats/forcing_bounds.h"

namespace quarn {
namespace {

// Turns the values of each forcing record into counted findings. For one record, add looks first
// for a value that is not finite, then for one outside its column's range, then at the humidity
// derived from the record, and last at the limits of the record's type. Each kind of finding has
// its own counter, which gathers over the calls of add, so report belongs after the last record.
constexpr double largest_global_radiation = 1400;  // W/m2, above the solar constant at ground

// Columns are numbered from 0 in the code and from 1 in the text: column 0 is shown as "column 1",
// followed by its name for this forcing type.
std::string column_text(int forcing_type, int column) {
    return "column " + std::to_string(column + 1) + " (" +
           forcing_column_name(forcing_type, column) + ")";
}

}  // namespace

Plausibility::Plausibility(int forcing_type, std::string file_name)
    : forcing_type_(forcing_type), file_name_(std::move(file_name)) {}

void Plausibility::add(const ForcingColumns& c, long line, bool read_by_run) {
    // Each kind of error is counted once per record, at its first column.
    bool impossible = false;
    for (int k = 0; k < c.count; ++k) {
        if (!std::isfinite(c.values[k])) {
            not_finite_.note(file_name_, line,
                             column_text(forcing_type_, k) + ": " + check_number_text(c.values[k]) +
                                 " is not a finite number");
            impossible = true;
            break;
        }
    }
    // A value outside its column's physical range: the run stops at this record.
    if (const std::optional<ImpossibleValue> bad =
            impossible_forcing_value(c.values, forcing_type_)) {
        // The bound supplies only the unit of the message. It is used without a test, so each
        // column that impossible_forcing_value reports must have a bound for the same type.
        const std::optional<ForcingBound> bound = forcing_bound(forcing_type_, bad->column);
        const std::string text = column_text(forcing_type_, bad->column) + ": " +
                                 check_number_text(bad->value) + " " + bound->unit + " is " +
                                 bad->why;
        // The same value weighs differently by position: among the records the run reads it is an
        // error, after them a warning that says so.
        if (read_by_run) {
            impossible_value_.note(file_name_, line, text);
        } else {
            impossible_unread_.note(file_name_, line, text + " (after the records the run reads)");
        }
        impossible = true;
    }
    // A record already found impossible is not tested for humidity, since the bad value could
    // spoil the derived humidity too and give a second finding for one cause.
    if (!impossible) check_humidity(c, line);
    // These checks also see records found impossible above. A NaN adds no warning there, because
    // each comparison with it is false.
    if (forcing_type_ == forcing_type_b) {
        add_type_b(c, line);
    } else {
        add_type_a(c, line);
    }
}

void Plausibility::check_humidity(const ForcingColumns& c, long line) {
    // The humidity the run derives from the record, by the model's own formulas: a dew point
    // at or below -243.12 C, for one, gives none (NaN), and the run stops at that record.
    ForcingRecord record;
    record_from_columns(c.values, forcing_type_, record);
    if (std::isfinite(record.air_humidity)) return;
    // The message names the column that carries the humidity: the wet bulb for Type B, otherwise
    // the dew point.
    const int k = forcing_type_ == forcing_type_b ? int{b_wet_bulb} : int{a_dew_point};
    no_humidity_.note(file_name_, line,
                      column_text(forcing_type_, k) + ": " + check_number_text(c.values[k]) +
                          " C gives an air humidity that is " +
                          (std::isnan(record.air_humidity) ? "NaN" : "infinite") +
                          ": the run stops at this record");
}

void Plausibility::add_type_b(const ForcingColumns& c, long line) {
    const double global = c.values[b_global], air = c.values[b_air], wet = c.values[b_wet_bulb];
    // Equal temperatures mean saturated air and pass; wet bulb 12.5 with air 12 is counted.
    if (wet > air) {
        humidity_above_air_.note(file_name_, line,
                                 "wet-bulb temperature " + check_number_text(wet) +
                                     " C above the air temperature " + check_number_text(air) +
                                     " C");
    }
    if (global > largest_global_radiation) {
        strong_sun_.note(file_name_, line,
                         "global radiation " + check_number_text(global) + " W/m2 above " +
                             check_number_text(largest_global_radiation) + " W/m2");
    }
}

void Plausibility::add_type_a(const ForcingColumns& c, long line) {
    const double cloud = c.values[a_cloud], air = c.values[a_air], dew = c.values[a_dew_point];
    // Both ends are allowed: 0 and 10 pass, 10.5 is counted.
    if (cloud < 0 || cloud > 10) {
        cloud_outside_.note(file_name_, line,
                            "cloud cover " + check_number_text(cloud) + " outside 0 to 10 tenths");
    }
    // Shares its counter with the wet-bulb warning of Type B. The two texts do not mix, as one
    // object judges a single forcing type.
    if (dew > air) {
        humidity_above_air_.note(file_name_, line,
                                 "dew point " + check_number_text(dew) +
                                     " C above the air temperature " + check_number_text(air) +
                                     " C");
    }
}

void Plausibility::report(std::vector<CheckFinding>& findings) const {
    not_finite_.report(findings);
    impossible_value_.report(findings);
    impossible_unread_.report(findings);
    no_humidity_.report(findings);
    cloud_outside_.report(findings);
    humidity_above_air_.report(findings);
    strong_sun_.report(findings);
}

}  // namespace quarn
