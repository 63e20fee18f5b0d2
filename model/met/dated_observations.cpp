// Observations by date.
#include "model/met/dated_observations.h"

#include <algorithm>

#include "model/met/met_table.h"
#include "model/observations/csv_table.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// Reads temperature, ice event and ice thickness observations and ties each row to a result line
// of the run. A file with a "step" column goes to the one-argument reader of the same name.
// Otherwise for_each_dated_row parses the "datetime" column, line_of_time finds the nearest line,
// and the reader's own function builds the observation. Rows outside the run are counted in
// `rows_without_step` rather than treated as errors, but a date that cannot be read stops the
// reading.
constexpr double metres_per_centimetre = 0.01;

bool has_column(const CsvTable& table, std::string_view name) {
    return std::find(table.header.begin(), table.header.end(), name) != table.header.end();
}

// The first of the names the header has; InputError naming line 1 when none.
std::size_t either_column(const CsvTable& table, std::string_view ours, std::string_view theirs) {
    // The first name wins when the header has both. With no second name to offer, the lookup is
    // left to csv_column directly.
    if (has_column(table, ours) || theirs.empty()) return csv_column(table, ours);
    if (has_column(table, theirs)) return csv_column(table, theirs);
    throw InputError({table.file_name, 1}, "column",
                     std::string(ours) + " or " + std::string(theirs), "neither in the header");
}

// Calls take(row, line) for each row within the run, counts the others.
template <class Take>
void for_each_dated_row(const CsvTable& table, const LineDates& dates, long& outside, Take take) {
    const std::size_t time_col = csv_column(table, "datetime");
    for (const CsvRow& row : table.rows) {
        const std::string_view stamp = trimmed(csv_field(row, time_col));
        std::int64_t t = 0;
        // The offset from `dates` is one value for the whole file. The date is parsed before the
        // row is placed, so a malformed one is an error even in a row that might lie outside the
        // run.
        if (!parse_iso_time(stamp, dates.utc_offset_minutes, t)) {
            throw InputError({table.file_name, row.line}, "datetime",
                             "a date-time such as 2015-01-01 12:00",
                             stamp.empty() ? std::string("an empty field") : quoted_text(stamp));
        }
        const long line = line_of_time(dates, t);
        // Lines count from 1, which leaves 0 free to mean "outside". The other fields of such a
        // row are not read, so a bad number in them raises no error.
        if (line == 0) {
            ++outside;
            continue;
        }
        take(row, line);
    }
}

void require_not_negative(const CsvTable& table, const CsvRow& row, double value,
                          const char* what) {
    if (value < 0) {
        throw InputError({table.file_name, row.line}, what, "a value >= 0",
                         quoted_text(std::to_string(value)));
    }
}

}  // namespace

// Returns the 1-based line nearest to the instant, or 0 when the instant belongs to none or the
// run has no lines or no positive step.
long line_of_time(const LineDates& d, std::int64_t utc) {
    if (d.step <= 0 || d.lines <= 0) return 0;
    const std::int64_t offset = utc - d.first_time;
    // The line at or before the instant, then the next one when the instant lies more than
    // half a step after it (exactly half-way goes to the earlier line, if there is one).
    std::int64_t k = offset / d.step;
    // Integer division rounds toward zero, so instants before the first line need this correction
    // to round down: -10 / 3600 is 0 and becomes -1.
    if (offset % d.step < 0) --k;
    if (2 * (offset - k * d.step) > d.step) ++k;
    // Half a step before the first line still belongs to it.
    if (k == -1 && -2 * offset <= d.step) k = 0;
    if (k < 0 || k >= d.lines) return 0;
    return static_cast<long>(k + 1);
}

TemperatureObservations read_temperature_observations(const std::string& path,
                                                      const LineDates& dates) {
    const CsvTable table = read_csv_table(path);
    // A "step" column takes precedence even if dates are present too. The other overload gets only
    // the path, so the table read here served just to look at the header.
    if (has_column(table, "step")) return read_temperature_observations(path);
    const std::size_t depth_col = either_column(table, "depth_m", "Depth_meter");
    const std::size_t temp_col = either_column(table, "temp_C", "Water_Temperature_celsius");
    TemperatureObservations out;
    out.file_name = path;
    // Rows are added in file order and are not merged, so several may carry the same step when
    // their dates round to one line.
    for_each_dated_row(table, dates, out.rows_without_step, [&](const CsvRow& row, long line) {
        TemperatureObservation obs;
        obs.step = line;
        // Errors name the column as the file's header spells it, whichever of the two accepted
        // names was found.
        obs.depth_m = csv_number(table, row, depth_col, table.header[depth_col].c_str());
        // Only the depth must not be negative; a temperature below zero is accepted.
        require_not_negative(table, row, obs.depth_m, table.header[depth_col].c_str());
        obs.temp_c = csv_number(table, row, temp_col, table.header[temp_col].c_str());
        obs.line = row.line;
        out.rows.push_back(obs);
    });
    return out;
}

IceEvents read_ice_events(const std::string& path, const LineDates& dates) {
    const CsvTable table = read_csv_table(path);
    if (has_column(table, "step")) return read_ice_events(path);
    const std::size_t event_col = csv_column(table, "event");
    IceEvents out;
    out.file_name = path;
    for_each_dated_row(table, dates, out.rows_without_step, [&](const CsvRow& row, long line) {
        // The result line takes the place of the step that the file itself does not give.
        out.events.push_back(ice_event_of_row(table, row, event_col, line));
    });
    return out;
}

IceThicknessObservations read_ice_thickness_observations(const std::string& path,
                                                         const LineDates& dates) {
    const CsvTable table = read_csv_table(path);
    if (has_column(table, "step")) return read_ice_thickness_observations(path);
    const std::size_t ice_col = either_column(table, "total_ice_cm", "Ice_Height_meter");
    // The unit follows from the column name that was found, so a change to the accepted names must
    // keep this test in line.
    const bool centimetres = table.header[ice_col] == "total_ice_cm";
    IceThicknessObservations out;
    out.file_name = path;
    for_each_dated_row(table, dates, out.rows_without_step, [&](const CsvRow& row, long line) {
        const double value = csv_number(table, row, ice_col, table.header[ice_col].c_str());
        // Checked before the conversion, so the message shows the number in the file's own unit.
        require_not_negative(table, row, value, table.header[ice_col].c_str());
        // Thickness is stored in metres: 35 under "total_ice_cm" becomes 0.35, while a value from
        // the other column is kept as it is.
        out.rows.push_back({line, centimetres ? value * metres_per_centimetre : value, row.line});
    });
    return out;
}

}  // namespace quarn
