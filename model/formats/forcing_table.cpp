// Reading, writing and adjusting forcing tables.
#include "model/formats/forcing_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "model/formats/forcing_file.h"
#include "model/formats/general_number_text.h"
#include "model/formats/line_source.h"
#include "model/physics/physics_constants.h"
#include "model/support/input_error.h"
#include "model/support/number_format.h"
#include "model/support/replaced_file.h"

namespace quarn {

// Holds a forcing file as one flat array of raw column values, row after row, and reads, checks,
// adjusts and writes it in that form. Reading goes through ForcingFile, and the first record also
// shows whether the file is of the other type. Adjustments act on the raw values before any
// conversion to model units, so an adjusted table can be written out again in the file's units. An
// unknown type name, or a wrong type number for a new table, throws std::invalid_argument, while
// faults in a file, a table or the adjustments are reported as InputError.
int forcing_type_from_name(std::string_view name) {
    if (name == "A" || name == "a" || name == "2") return forcing_type_a;
    if (name == "B" || name == "b" || name == "1") return forcing_type_b;
    throw std::invalid_argument("forcing kind \"" + std::string(name) +
                                "\": expected \"A\" or \"B\"");
}

// The keys stand in the order of the column enums, which the index relies on. A column outside the
// type's range, negative ones included, gives an empty string.
const char* forcing_column_key(int forcing_type, int column) {
    static const char* const type_b[] = {"step",
                                         "global_radiation",
                                         "net_radiation",
                                         "air_temperature",
                                         "wet_bulb_temperature",
                                         "surface_temperature",
                                         "wind_speed"};
    static const char* const type_a[] = {"step", "cloud_cover", "air_temperature", "dew_point",
                                         "wind_speed"};
    if (column < 0 || column >= forcing_column_count(forcing_type)) return "";
    return forcing_type == forcing_type_b ? type_b[column] : type_a[column];
}

ForcingTable empty_forcing_table(int forcing_type) {
    // Checked here because forcing_column_count takes every number but Type B's as Type A: a type
    // of 7 would quietly get 5 columns.
    if (forcing_type != forcing_type_a && forcing_type != forcing_type_b) {
        throw std::invalid_argument("forcing type " + std::to_string(forcing_type) +
                                    ": expected 1 (Type B) or 2 (Type A)");
    }
    ForcingTable t;
    t.forcing_type = forcing_type;
    t.columns = forcing_column_count(forcing_type);
    return t;
}

namespace {

// The number of values on a line as the free-form reader separates them (blanks, tabs,
// commas), up to a slash, which ends the record.
int values_on_line(std::string_view line) {
    // Counts the places where a value starts, that is, a non-separator at the start of the line or
    // after a separator. "1 0.5,,3 / 4" gives 3: the doubled comma adds none and the slash ends
    // the count.
    int count = 0;
    bool in_value = false;
    for (const char c : line) {
        if (c == '/') break;
        const bool separator = c == ' ' || c == '\t' || c == ',';
        if (!separator && !in_value) ++count;
        in_value = !separator;
    }
    return count;
}

// Refuses a file of the other forcing type: the line where its first record starts holds
// exactly the other type's number of values (read as Type B, the record of a Type A file
// takes its last values from the next line; read as Type A, a Type B line loses two).
void refuse_other_type(const ForcingFile& file, int forcing_type) {
    // Valid only right after the first record was read, since the line and text asked for here are
    // those of the latest read.
    const long first_line = file.record_line();
    std::string text(file.current_line());
    if (file.lines_read() != first_line) {
        LineSource lines(file.file_name());  // a plain file: the reader has opened it already
        std::string_view line;
        // The line number is tested before reading, so the loop stops with the wanted line still
        // in hand.
        while (lines.line_number() < first_line && lines.next_line(line)) {
        }
        text = line;
    }
    const int other = forcing_type == forcing_type_a ? forcing_type_b : forcing_type_a;
    const int found = values_on_line(text);
    // Only an exact match with the other type is refused; a line of 4 or 9 values passes this
    // test.
    if (found != forcing_column_count(other)) return;
    const char* type = forcing_type == forcing_type_a ? "A" : "B";
    const char* other_type = other == forcing_type_a ? "A" : "B";
    throw InputError({file.file_name(), first_line},
                     "the line holds " + std::to_string(found) + " values, a record of Type " +
                         other_type + ", but the file is read as Type " + type + " (" +
                         std::to_string(forcing_column_count(forcing_type)) +
                         " values a record); read it as Type " + other_type);
}

}  // namespace

void check_forcing_file_type(const std::string& path, int forcing_type) {
    // Optional, so that the file opened inside the try block is still there for the type check
    // after it.
    std::optional<ForcingFile> file;
    ForcingColumns columns;
    try {
        file.emplace(path, forcing_type);
        if (!file->read_columns(columns)) return;
    } catch (const InputError&) {
        return;  // the run's own reading reports it where it stands
    }
    // Stands outside the try block, so its InputError reaches the caller instead of being
    // swallowed.
    refuse_other_type(*file, forcing_type);
}

ForcingTable read_forcing_table(const std::string& path, int forcing_type, long max_records) {
    ForcingTable t = empty_forcing_table(forcing_type);
    t.file_name = path;
    ForcingFile file(path, forcing_type);
    ForcingColumns columns;
    // A negative max_records means no limit; 0 reads nothing, though the file is still opened.
    while (max_records < 0 || t.records() < max_records) {
        if (!file.read_columns(columns)) break;
        // The table is empty only before the first record is stored, so the type is checked once
        // and ahead of the insert.
        if (t.values.empty()) refuse_other_type(file, forcing_type);
        t.values.insert(t.values.end(), columns.values, columns.values + t.columns);
        t.lines.push_back(file.record_line());
    }
    file.close();
    return t;
}

void write_forcing_table(const ForcingTable& t, const std::string& path) {
    std::string text;
    text.reserve(static_cast<std::size_t>(t.records()) * 16 * static_cast<std::size_t>(t.columns));
    char buffer[64];
    for (long r = 0; r < t.records(); ++r) {
        const double* row = t.row(r);
        for (int c = 0; c < t.columns; ++c) {
            if (c > 0) text += ' ';
            // The shortest text of 100000 would be "1e+05", so whole step numbers are written as
            // integers. The limit of 1e18 keeps the cast within long long; NaN and infinity fail
            // the condition and go to the general path.
            if (c == 0 && row[0] == std::trunc(row[0]) && std::fabs(row[0]) < 1e18) {
                text += std::to_string(static_cast<long long>(row[0]));
                continue;
            }
            // Shortest text that reads back to the same double; the float of cloud cover
            // is then also the same float.
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, row[c]).ptr;
            text.append(buffer, end);
        }
        text += "\r\n";
    }
    // The text is complete before the file is touched, so a failure while building it leaves the
    // old file as it was.
    replace_file(path, text);
}

void check_forcing_table(const ForcingTable& t) {
    const std::string name = t.file_name.empty() ? "forcing table" : t.file_name;
    if (t.forcing_type != forcing_type_a && t.forcing_type != forcing_type_b) {
        throw InputError({name, 0}, "forcing type", "1 (Type B) or 2 (Type A)",
                         quoted_text(std::to_string(t.forcing_type)));
    }
    // The shape is settled before the rows are walked: indexing a row up to this count stays
    // within the values only when the column count and the total size agree.
    const int want = forcing_column_count(t.forcing_type);
    if (t.columns != want) {
        throw InputError({name, 0}, "columns", std::to_string(want) + " columns for its type",
                         std::to_string(t.columns));
    }
    if (t.values.size() % static_cast<std::size_t>(want) != 0) {
        throw InputError({name, 0}, "values",
                         "a whole number of records of " + std::to_string(want) + " values",
                         std::to_string(t.values.size()) + " values");
    }
    for (long r = 0; r < t.records(); ++r) {
        const double* row = t.row(r);
        // A table may have fewer line numbers than records; 0 then stands for an unknown line.
        const long line = r < static_cast<long>(t.lines.size()) ? t.lines[r] : 0;
        for (int c = 0; c < want; ++c) {
            const double v = row[c];
            // The limits are those of the 32-bit int that record_from_columns casts the step to:
            // 2147483647 passes and 2147483648 is refused.
            const bool bad_step = c == 0 && !(v >= -2147483648.0 && v <= 2147483647.0);
            if (std::isfinite(v) && !bad_step) continue;
            const std::string text = significant_number_text(v, 6);
            // The record number, counted from 1, is given only when no line is known: r = 4 is
            // reported as 5.
            throw InputError(
                {name, line, line > 0 ? 0 : r + 1}, forcing_column_name(t.forcing_type, c),
                c == 0 ? "a whole number within 32 bits" : "a finite number", quoted_text(text));
        }
    }
}

std::string forcing_adjustment_refusal(const std::string& name, double value) {
    if (name == "air_temperature_offset") return std::isfinite(value) ? "" : "a finite offset in K";
    // Every name other than the offset's is judged as a factor. NaN fails the first comparison and
    // infinity the second; an empty result means the value is accepted.
    return value >= 0 && std::isfinite(value) ? "" : "a factor of 0 or more";
}

void check_forcing_adjustments(const ForcingAdjustments& a) {
    const std::pair<const char*, double> values[] = {
        {"wind_factor", a.wind_factor},
        {"shortwave_factor", a.shortwave_factor},
        {"air_temperature_offset", a.air_temperature_offset}};
    for (const auto& [name, value] : values) {
        const std::string expected = forcing_adjustment_refusal(name, value);
        if (!expected.empty())
            throw InputError({"forcing adjustments", 0}, name, expected,
                             quoted_text(general_number_text(value, 15)));
    }
}

void adjust_columns(double* row, int forcing_type, const ForcingAdjustments& a,
                    const LakeDescription& lake) {
    if (forcing_type == forcing_type_b) {
        // Type A rows carry no radiation, so this factor changes nothing in them;
        // complete_record_radiation takes it as an argument instead.
        if (a.shortwave_factor != 1) {
            // Cut at 0 as in record_from_columns, so a negative reading leaves the net radiation
            // unmoved.
            const double global = std::max(row[b_global], 0.0);
            // Adding freezing_temp on the left repeats the conversion to K, rounding included, so
            // the albedo is the one complete_record_radiation will pick. A surface of -1e-20
            // vanishes in the sum and counts as water in both places.
            const double albedo = row[b_surface] + physics::freezing_temp < physics::freezing_temp
                                      ? lake.ice_albedo
                                      : lake.water_albedo;
            // Net 50, global 300, albedo 0.2 and a factor of 0.5 give 50 - 0.5 * 300 * 0.8 = -70
            // W/m2.
            row[b_net] = row[b_net] + (a.shortwave_factor - 1) * global * (1 - albedo);
            row[b_global] = row[b_global] * a.shortwave_factor;
        }
        // The wet-bulb temperature is not shifted along, so the air temperature handed to the
        // humidity formula changes against it.
        if (a.air_temperature_offset != 0) row[b_air] = row[b_air] + a.air_temperature_offset;
        if (a.wind_factor != 1) row[b_wind] = row[b_wind] * a.wind_factor;
    } else {
        // The dew point stays, and with it the specific humidity, which for Type A comes from dew
        // point and pressure alone.
        if (a.air_temperature_offset != 0) row[a_air] = row[a_air] + a.air_temperature_offset;
        if (a.wind_factor != 1) row[a_wind] = row[a_wind] * a.wind_factor;
    }
}

ForcingTable adjusted_table(const ForcingTable& table, const ForcingAdjustments& a,
                            const LakeDescription& lake) {
    // Works on a copy, so the caller's table keeps its values and can be adjusted again from the
    // start without factors piling up.
    ForcingTable t = table;
    for (long r = 0; r < t.records(); ++r) {
        adjust_columns(t.values.data() + r * t.columns, t.forcing_type, a, lake);
    }
    return t;
}

}  // namespace quarn
