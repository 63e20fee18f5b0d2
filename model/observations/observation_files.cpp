// Reading the temperature, ice-event and ice-thickness observation files.
#include "model/observations/observation_files.h"

#include <filesystem>

#include "model/formats/general_number_text.h"
#include "model/observations/csv_table.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// Reads three kinds of observation file into rows tied to result lines, and words the notes on
// rows that a given run cannot use as they are. Each reader loads the whole table, finds its
// columns, and then lets for_each_stepped_row hand it the rows that have a step, while the others
// are only counted. Values are checked as they are converted, and the first bad one ends the
// reading with InputError. The source line stored with each row lets observation_notes point back
// into the file once the table is gone.
constexpr double metres_per_centimetre = 0.01;

// The row's step, or 0 when the field is empty (the row lies outside the forcing period).
long row_step(const CsvTable& table, const CsvRow& row, std::size_t column) {
    // The blank test must come first, because csv_whole_number throws on an empty field. A row too
    // short to reach the column is treated the same way.
    if (trimmed(csv_field(row, column)).empty()) return 0;
    const long step = csv_whole_number(table, row, column, "step");
    // A written 0 has to be refused, since 0 is the mark for "no step" and the matching uses step
    // - 1 as an index.
    if (step < 1) {
        throw InputError({table.file_name, row.line}, "step", "a whole number >= 1",
                         quoted_text(trimmed(csv_field(row, column))));
    }
    return step;
}

void require_not_negative(const CsvTable& table, const CsvRow& row, std::size_t column,
                          double value, const char* what) {
    // The message quotes the field as it stands in the file rather than the converted number, so
    // the user can search for it.
    if (value < 0) {
        throw InputError({table.file_name, row.line}, what, "a value >= 0",
                         quoted_text(trimmed(csv_field(row, column))));
    }
}

// Refuses a value outside [lowest, highest], with `expected` describing the limits.
void require_within(const CsvTable& table, const CsvRow& row, std::size_t column, double value,
                    double lowest, double highest, const char* what, const std::string& expected) {
    // Both limits are themselves allowed. NaN would slip through these comparisons, but csv_number
    // has already refused it.
    if (value < lowest || value > highest) {
        throw InputError({table.file_name, row.line}, what, expected,
                         quoted_text(trimmed(csv_field(row, column))));
    }
}

// Counts rows of one kind and keeps the first one's line.
struct RowCount {
    long count = 0;
    long first_line = 0;
    void add(long line) {
        // The test sees the count before it is raised, so only the first call sets first_line.
        // Rows are added in file order, which makes it the topmost line concerned.
        if (count++ == 0) first_line = line;
    }
};

void add_note(std::vector<std::string>& notes, const std::string& file, const RowCount& rows,
              const std::string& what, const std::string& outcome) {
    // A kind with no rows gives no note, so callers need not test the count themselves.
    if (rows.count == 0) return;
    notes.push_back(std::filesystem::path(file).filename().string() + ": " +
                    std::to_string(rows.count) + (rows.count == 1 ? " row " : " rows ") + what +
                    ", " + (rows.count == 1 ? "at line " : "first at line ") +
                    std::to_string(rows.first_line) + ": " + outcome + ".");
}

void add_without_step_note(std::vector<std::string>& notes, const std::string& file, long skipped) {
    if (skipped <= 0) return;
    notes.push_back(std::filesystem::path(file).filename().string() + ": " +
                    std::to_string(skipped) + (skipped == 1 ? " row" : " rows") +
                    " without a step (outside the forcing period), not used.");
}

// The notes on one file whose rows each have a step and a line: the rows without a step,
// then those at a step after the run's last result line (`lines`).
template <typename Row>
void add_step_notes(std::vector<std::string>& notes, const std::string& file,
                    const std::vector<Row>& rows, long rows_without_step, long lines,
                    const std::string& after_run, const char* not_used) {
    RowCount late;
    for (const Row& row : rows) {
        // Steps count from 1, so a row at step == lines still belongs to the run; with 100 lines,
        // step 101 is the first late one.
        if (row.step > lines) late.add(row.line);
    }
    add_without_step_note(notes, file, rows_without_step);
    add_note(notes, file, late, after_run, not_used);
}

// Calls take(row, step) for each row of the table in turn whose step field (in column
// step_col) is filled, and counts the rows without one in rows_without_step.
template <typename Take>
void for_each_stepped_row(const CsvTable& table, std::size_t step_col, long& rows_without_step,
                          Take take) {
    for (const CsvRow& row : table.rows) {
        const long step = row_step(table, row, step_col);
        // The row's other fields are not looked at, so a bad value in a row without a step does
        // not throw.
        if (step == 0) {
            ++rows_without_step;
            continue;
        }
        take(row, step);
    }
}

}  // namespace

TemperatureObservations read_temperature_observations(const std::string& path) {
    const CsvTable table = read_csv_table(path);
    // The columns are looked up before the rows, so a missing or doubled name is reported even
    // when the file has no data rows.
    const std::size_t step_col = csv_column(table, "step");
    const std::size_t depth_col = csv_column(table, "depth_m");
    const std::size_t temp_col = csv_column(table, "temp_C");
    TemperatureObservations out;
    out.file_name = path;
    // Room for the largest possible number of rows; those without a step leave some of it unused.
    out.rows.reserve(table.rows.size());
    for_each_stepped_row(table, step_col, out.rows_without_step, [&](const CsvRow& row, long step) {
        TemperatureObservation obs;
        obs.step = step;
        obs.depth_m = csv_number(table, row, depth_col, "depth_m");
        // Comes before the range check so that a negative depth gets its own message. In the check
        // that follows only the upper limit can still fail.
        require_not_negative(table, row, depth_col, obs.depth_m, "depth_m");
        require_within(table, row, depth_col, obs.depth_m, 0, deepest_observation_m, "depth_m",
                       "a depth <= " + general_number_text(deepest_observation_m, 15) +
                           " m (no water is deeper)");
        obs.temp_c = csv_number(table, row, temp_col, "temp_C");
        require_within(table, row, temp_col, obs.temp_c, lowest_temperature_c,
                       highest_temperature_c, "temp_C",
                       "a water temperature from " + general_number_text(lowest_temperature_c, 15) +
                           " (absolute zero) to " + general_number_text(highest_temperature_c, 15) +
                           " (boiling) degrees C");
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
        // The step is passed in rather than read from the table, so ice_event_of_row also serves
        // tables whose step was worked out in another way.
        out.events.push_back(ice_event_of_row(table, row, event_col, step));
    });
    return out;
}

IceEvent ice_event_of_row(const CsvTable& table, const CsvRow& row, std::size_t event_col,
                          long step) {
    const std::string_view text = trimmed(csv_field(row, event_col));
    IceEvent event;
    event.step = step;
    event.line = row.line;
    // The comparison is exact apart from blanks around the word: "Ice_on" is refused.
    if (text == "ice_on") {
        event.kind = IceEventKind::ice_on;
    } else if (text == "ice_off") {
        event.kind = IceEventKind::ice_off;
    } else {
        throw InputError({table.file_name, row.line}, "event", "ice_on or ice_off",
                         text.empty() ? std::string("an empty field") : quoted_text(text));
    }
    return event;
}

IceThicknessObservations read_ice_thickness_observations(const std::string& path) {
    const CsvTable table = read_csv_table(path);
    const std::size_t step_col = csv_column(table, "step");
    const std::size_t ice_col = csv_column(table, "total_ice_cm");
    IceThicknessObservations out;
    out.file_name = path;
    for_each_stepped_row(table, step_col, out.rows_without_step, [&](const CsvRow& row, long step) {
        const double cm = csv_number(table, row, ice_col, "total_ice_cm");
        require_not_negative(table, row, ice_col, cm, "total_ice_cm");
        // Checked in centimetres, before the conversion, so that the limit and the message use the
        // file's own unit.
        require_within(table, row, ice_col, cm, 0, thickest_ice_cm, "total_ice_cm",
                       "a thickness <= " + general_number_text(thickest_ice_cm, 15) + " cm");
        // 25 cm is kept as 0.25 m, the unit of the model's ice thickness.
        out.rows.push_back({step, cm * metres_per_centimetre, row.line});
    });
    return out;
}

std::vector<std::string> observation_notes(const ObservationSet& observations, double lake_depth_m,
                                           long lines) {
    std::vector<std::string> notes;
    const std::string after_run =
        "at a step after the run's last result line (" + std::to_string(lines) + ")";
    const char* const not_used = "not used";

    const TemperatureObservations& t = observations.temperature;
    RowCount deeper, late;
    // The two tests are independent: a row that is both too deep and too late is counted in both
    // notes.
    for (const TemperatureObservation& o : t.rows) {
        // A reading exactly at the lake's depth is not deeper than the lake and gives no note.
        if (o.depth_m > lake_depth_m) deeper.add(o.line);
        if (o.step > lines) late.add(o.line);
    }
    add_without_step_note(notes, t.file_name, t.rows_without_step);
    add_note(notes, t.file_name, deeper,
             "deeper than the lake (" + general_number_text(lake_depth_m, 6) + " m)",
             "compared with the bottom temperature");
    add_note(notes, t.file_name, late, after_run, not_used);

    const IceEvents& e = observations.ice;
    // The ice files have no depth to compare, so the two step notes are enough for them. Notes
    // come out in the order temperature, ice events, ice thickness.
    add_step_notes(notes, e.file_name, e.events, e.rows_without_step, lines, after_run, not_used);
    const IceThicknessObservations& th = observations.ice_thickness;
    add_step_notes(notes, th.file_name, th.rows, th.rows_without_step, lines, after_run, not_used);
    return notes;
}

}  // namespace quarn
