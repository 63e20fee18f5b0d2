// Reading the temperature, ice-event and ice-thickness observation files.
#include "model/observations/observation_files.h"

#include "model/input_error.h"
#include "model/observations/csv_table.h"

namespace quarn {
namespace {

// Applied as the thickness rows are stored: 35 cm becomes 0.35 m.
constexpr double metres_per_centimetre = 0.01;

// The row's step, or 0 when the field is empty (the row lies outside the forcing period).
long row_step(const CsvTable& table, const CsvRow& row, std::size_t column) {
    // Zero can stand for "no step" because a written 0 is rejected below. A row too short to reach
    // the column counts as empty too, since csv_field returns an empty view for it.
    if (trimmed(csv_field(row, column)).empty()) return 0;
    const long step = csv_whole_number(table, row, column, "step");
    if (step < 1) {
        throw InputError({table.file_name, row.line}, "step", "a whole number >= 1",
                         quoted_text(trimmed(csv_field(row, column))));
    }
    return step;
}

// Call this after csv_number, which has already refused NaN; a NaN would pass the comparison. The
// message quotes the text of the field rather than the converted number.
void require_not_negative(const CsvTable& table, const CsvRow& row, std::size_t column,
                          double value, const char* what) {
    if (value < 0) {
        throw InputError({table.file_name, row.line}, what, "a value >= 0",
                         quoted_text(trimmed(csv_field(row, column))));
    }
}

// Calls take(row, step) for each row of the table in turn whose step field (in column
// step_col) is filled, and counts the rows without one in rows_without_step.
template <typename Take>
void for_each_stepped_row(const CsvTable& table, std::size_t step_col, long& rows_without_step,
                          Take take) {
    for (const CsvRow& row : table.rows) {
        const long step = row_step(table, row, step_col);
        // Such a row is counted and left without looking at its other fields, so a bad depth or
        // event in it raises no error.
        if (step == 0) {
            ++rows_without_step;
            continue;
        }
        take(row, step);
    }
}

}  // namespace

// The columns are looked up before any row is read, so a missing column is reported even for a
// table without data rows. Each row is then converted and checked in full before it is stored; the
// first bad one ends the read with an exception and no partial result is returned.
TemperatureObservations read_temperature_observations(const std::string& path) {
    const CsvTable table = read_csv_table(path);
    const std::size_t step_col = csv_column(table, "step");
    const std::size_t depth_col = csv_column(table, "depth_m");
    const std::size_t temp_col = csv_column(table, "temp_C");
    TemperatureObservations out;
    out.file_name = path;
    // An upper bound: rows without a step are not stored.
    out.rows.reserve(table.rows.size());
    for_each_stepped_row(table, step_col, out.rows_without_step, [&](const CsvRow& row, long step) {
        TemperatureObservation obs;
        obs.step = step;
        obs.depth_m = csv_number(table, row, depth_col, "depth_m");
        require_not_negative(table, row, depth_col, obs.depth_m, "depth_m");
        // No sign check here, as temperatures below zero are valid.
        obs.temp_c = csv_number(table, row, temp_col, "temp_C");
        obs.line = row.line;
        out.rows.push_back(obs);
    });
    return out;
}

IceEvents read_ice_events(const std::string& path) {
    const CsvTable table = read_csv_table(path);
    const std::size_t step_col = csv_column(table, "step");
    const std::size_t event_col = csv_column(table, "event");
    IceEvents out;
    out.file_name = path;
    for_each_stepped_row(table, step_col, out.rows_without_step, [&](const CsvRow& row, long step) {
        // csv_field rather than a strict conversion: a row too short for the column gives empty
        // text, which ends in the error branch below as "an empty field".
        const std::string_view text = trimmed(csv_field(row, event_col));
        IceEvent event;
        event.step = step;
        event.line = row.line;
        // Only these exact lower-case words are accepted; blanks around them have already been
        // trimmed.
        if (text == "ice_on") {
            event.kind = IceEventKind::ice_on;
        } else if (text == "ice_off") {
            event.kind = IceEventKind::ice_off;
        } else {
            throw InputError({table.file_name, row.line}, "event", "ice_on or ice_off",
                             text.empty() ? std::string("an empty field") : quoted_text(text));
        }
        out.events.push_back(event);
    });
    return out;
}

IceThicknessObservations read_ice_thickness_observations(const std::string& path) {
    const CsvTable table = read_csv_table(path);
    const std::size_t step_col = csv_column(table, "step");
    const std::size_t ice_col = csv_column(table, "total_ice_cm");
    IceThicknessObservations out;
    out.file_name = path;
    for_each_stepped_row(table, step_col, out.rows_without_step, [&](const CsvRow& row, long step) {
        const double cm = csv_number(table, row, ice_col, "total_ice_cm");
        // Checked while still in centimetres, before the conversion to metres.
        require_not_negative(table, row, ice_col, cm, "total_ice_cm");
        out.rows.push_back({step, cm * metres_per_centimetre, row.line});
    });
    return out;
}

}  // namespace quarn
