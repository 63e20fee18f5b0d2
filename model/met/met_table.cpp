// Reading and checking of meteorology CSV files.
#include "model/met/met_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "model/input_error.h"
#include "model/observations/csv_table.h"

namespace quarn {
namespace {

constexpr double seconds_per_day = 86400;

struct VariableInfo {
    const char* name;
    double low;  // plausible range in the table's unit
    double high;
};

constexpr VariableInfo variable_info[met_variable_count] = {
    {"short-wave radiation", 0, 1500},
    {"long-wave radiation", 40, 700},
    {"air temperature", -90, 60},
    {"relative humidity", 0, 100},
    {"wind speed", 0, 100},
    {"rain", 0, 5},
    {"snowfall", 0, 5},
    {"air pressure", 30000, 110000},
    {"dew point", -100, 60},
    {"cloud cover", 0, 1},
};

const VariableInfo& info(MetVariable v) { return variable_info[static_cast<int>(v)]; }

bool is_missing(std::string_view text) {
    return text.empty() || text == "NA" || text == "NaN" || text == "nan" || text == "NAN";
}

// Reads `digits` decimal digits at text[pos]; false when they are not all digits.
bool read_digits(std::string_view text, std::size_t pos, std::size_t digits, int& value) {
    if (pos + digits > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(int y, unsigned m) {
    static constexpr unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap_year(y) ? 29 : days[m - 1];
}

// The variable of a header name, if it is a known one.
const MetColumnName* known_column(std::string_view name) {
    for (const MetColumnName& c : met_column_names()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

}  // namespace

const char* met_variable_name(MetVariable v) { return info(v).name; }

const std::vector<MetColumnName>& met_column_names() {
    static const std::vector<MetColumnName> names = {
        // The multi-layer models' names.
        {"ShortWave", MetVariable::shortwave, 1},
        {"LongWave", MetVariable::longwave, 1},
        {"AirTemp", MetVariable::air_temp, 1},
        {"RelHum", MetVariable::rel_hum, 1},
        {"WindSpeed", MetVariable::wind_speed, 1},
        {"Rain", MetVariable::rain, 1},
        {"Snow", MetVariable::snow, 1},
        {"SurfPressure.Pa", MetVariable::pressure, 1},
        {"Pressure", MetVariable::pressure, 1},
        {"DewPoint", MetVariable::dew_point, 1},
        {"Cloud", MetVariable::cloud_cover, 1},
        // The ensemble tooling's names, with their units in the name.
        {"Shortwave_Radiation_Downwelling_wattPerMeterSquared", MetVariable::shortwave, 1},
        {"Longwave_Radiation_Downwelling_wattPerMeterSquared", MetVariable::longwave, 1},
        {"Air_Temperature_celsius", MetVariable::air_temp, 1},
        {"Relative_Humidity_percent", MetVariable::rel_hum, 1},
        {"Ten_Meter_Elevation_Wind_Speed_meterPerSecond", MetVariable::wind_speed, 1},
        {"Precipitation_meterPerSecond", MetVariable::rain, seconds_per_day},
        {"Snowfall_meterPerDay", MetVariable::snow, 1},
        {"Surface_Level_Barometric_Pressure_pascal", MetVariable::pressure, 1},
        {"Dewpoint_Temperature_celsius", MetVariable::dew_point, 1},
        {"Cloud_Cover_fraction", MetVariable::cloud_cover, 1},
    };
    return names;
}

const std::vector<std::string>& met_time_column_names() {
    static const std::vector<std::string> names = {"time", "Time", "Date", "datetime"};
    return names;
}

std::int64_t days_from_civil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, int& year, unsigned& month, unsigned& day) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

bool parse_iso_time(std::string_view t, int default_offset, std::int64_t& seconds,
                    bool* had_offset) {
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!read_digits(t, 0, 4, y) || t.size() < 10 || t[4] != '-' || !read_digits(t, 5, 2, mo) ||
        t[7] != '-' || !read_digits(t, 8, 2, d)) {
        return false;
    }
    std::size_t pos = 10;
    if (pos < t.size() && (t[pos] == ' ' || t[pos] == 'T')) {
        if (!read_digits(t, pos + 1, 2, h) || pos + 3 >= t.size() || t[pos + 3] != ':' ||
            !read_digits(t, pos + 4, 2, mi)) {
            return false;
        }
        pos += 6;
        if (pos < t.size() && t[pos] == ':') {
            if (!read_digits(t, pos + 1, 2, s)) return false;
            pos += 3;
            // Fractions of a second are taken when they are zero ("00:00:00.000").
            if (pos < t.size() && t[pos] == '.') {
                ++pos;
                const std::size_t digits = pos;
                while (pos < t.size() && t[pos] == '0') ++pos;
                if (pos == digits || (pos < t.size() && t[pos] >= '1' && t[pos] <= '9')) {
                    return false;
                }
            }
        }
    }
    int offset = default_offset;
    bool explicit_offset = false;
    if (pos < t.size() && t[pos] == 'Z') {
        offset = 0;
        explicit_offset = true;
        ++pos;
    } else if (pos < t.size() && (t[pos] == '+' || t[pos] == '-')) {
        const int sign = t[pos] == '-' ? -1 : 1;
        int oh, om = 0;
        if (!read_digits(t, pos + 1, 2, oh)) return false;
        pos += 3;
        if (pos < t.size() && t[pos] == ':') ++pos;
        if (pos < t.size()) {
            if (!read_digits(t, pos, 2, om)) return false;
            pos += 2;
        }
        if (oh > 18 || om > 59) return false;
        offset = sign * (oh * 60 + om);
        explicit_offset = true;
    }
    if (pos != t.size()) return false;
    if (mo < 1 || mo > 12 || d < 1 || d > static_cast<int>(days_in_month(y, mo)) || h > 23 ||
        mi > 59 || s > 59) {
        return false;
    }
    seconds = days_from_civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
              h * 3600 + mi * 60 + s - static_cast<std::int64_t>(offset) * 60;
    if (had_offset != nullptr) *had_offset = explicit_offset;
    return true;
}

std::string iso_time_text(std::int64_t seconds, int offset_minutes) {
    const std::int64_t local = seconds + static_cast<std::int64_t>(offset_minutes) * 60;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    const int a = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", y, m, d,
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60), offset_minutes < 0 ? '-' : '+', a / 60, a % 60);
    return text;
}

std::string MetTable::place(long record) const {
    const long line = lines[static_cast<std::size_t>(record)];
    if (line > 0) return file_name + ":" + std::to_string(line);
    return file_name + ", record " + std::to_string(record + 1) + " (filled)";
}

MetTable read_met_table(const std::string& path, const MetReadOptions& options) {
    MetTable table;
    table.file_name = path;
    // Row by row, keeping only numbers: the stamps and values as read (NaN where missing).
    CsvTable shape;  // the header alone, for the field conversions' messages
    shape.file_name = path;
    std::optional<std::size_t> time_column;
    std::size_t column_of[met_variable_count];
    bool present[met_variable_count] = {};
    double factor[met_variable_count] = {};
    std::vector<std::int64_t> stamps;
    std::vector<long> row_lines;
    std::vector<double> raw[met_variable_count];
    const double missing = std::nan("");

    const auto on_header = [&](const std::vector<std::string>& names, long) {
        // A byte-order mark before the first name (files saved by spreadsheets) is not part
        // of it.
        std::vector<std::string> header = names;
        if (!header.empty() && header[0].rfind("\xEF\xBB\xBF", 0) == 0) {
            header[0] = std::string(trimmed(header[0].substr(3)));
        }
        shape.header = header;
        // The time column, the known variables, the rest ignored.
        for (std::size_t c = 0; c < header.size(); ++c) {
            const std::string& name = header[c];
            bool is_time = false;
            for (const std::string& t : met_time_column_names()) is_time = is_time || name == t;
            if (is_time) {
                if (time_column) {
                    throw InputError({path, 1}, "the header names two time columns (\"" +
                                                    header[*time_column] + "\" and \"" + name +
                                                    "\")");
                }
                time_column = c;
                continue;
            }
            const MetColumnName* known = known_column(name);
            if (known == nullptr) {
                table.ignored_columns.push_back(name);
                continue;
            }
            const int v = static_cast<int>(known->variable);
            if (present[v]) {
                throw InputError({path, 1}, "the header names the " +
                                                std::string(info(known->variable).name) +
                                                " twice (\"" + header[column_of[v]] + "\" and \"" +
                                                name + "\")");
            }
            present[v] = true;
            column_of[v] = c;
            factor[v] = known->factor;
        }
        if (!time_column) {
            throw InputError({path, 1}, "time column", "one of time, Time, Date, datetime",
                             "none in the header");
        }
        auto need = [&](MetVariable a, MetVariable b, const char* names) {
            if (!present[static_cast<int>(a)] &&
                (b == MetVariable::count || !present[static_cast<int>(b)])) {
                throw InputError({path, 1}, "column of the " + std::string(info(a).name),
                                 std::string("a column ") + names, "none in the header");
            }
        };
        need(MetVariable::shortwave, MetVariable::count,
             "ShortWave or Shortwave_Radiation_Downwelling_wattPerMeterSquared");
        need(MetVariable::air_temp, MetVariable::count, "AirTemp or Air_Temperature_celsius");
        need(MetVariable::wind_speed, MetVariable::count,
             "WindSpeed or Ten_Meter_Elevation_Wind_Speed_meterPerSecond");
        need(MetVariable::rel_hum, MetVariable::dew_point,
             "RelHum, Relative_Humidity_percent, DewPoint or Dewpoint_Temperature_celsius");
        need(MetVariable::longwave, MetVariable::cloud_cover,
             "LongWave, Longwave_Radiation_Downwelling_wattPerMeterSquared, Cloud or "
             "Cloud_Cover_fraction");
    };
    const auto on_row = [&](const CsvRow& row) {
        const std::string_view stamp = trimmed(csv_field(row, *time_column));
        std::int64_t t = 0;
        if (!parse_iso_time(stamp, options.utc_offset_minutes, t)) {
            throw InputError({path, row.line}, "time", "a date-time such as 2015-01-01 00:00:00",
                             stamp.empty() ? std::string("an empty field") : quoted_text(stamp));
        }
        if (!stamps.empty() && t <= stamps.back()) {
            throw InputError(
                {path, row.line},
                t == stamps.back()
                    ? "time " + quoted_text(stamp) + ": the stamp repeats the one before"
                    : "time " + quoted_text(stamp) + ": the stamp lies before the one before");
        }
        stamps.push_back(t);
        row_lines.push_back(row.line);
        for (int v = 0; v < met_variable_count; ++v) {
            if (!present[v]) continue;
            const VariableInfo& vi = info(static_cast<MetVariable>(v));
            const std::string_view text = trimmed(csv_field(row, column_of[v]));
            if (is_missing(text)) {
                if (options.fill_max_records <= 0) {
                    throw InputError({path, row.line}, vi.name, "a value",
                                     text.empty() ? "an empty field" : quoted_text(text));
                }
                raw[v].push_back(missing);
                continue;
            }
            const double value = csv_number(shape, row, column_of[v], vi.name) * factor[v];
            if (value < vi.low || value > vi.high) {
                char range[80];
                std::snprintf(range, sizeof range, "a value from %g to %g", vi.low / factor[v],
                              vi.high / factor[v]);
                throw InputError({path, row.line}, vi.name, range, quoted_text(text));
            }
            raw[v].push_back(value);
        }
    };
    read_csv_rows(path, on_header, on_row);
    if (stamps.empty()) throw InputError({path, 0}, "the file holds no record");

    // The step: the most frequent difference between neighbours (the smallest of equally
    // frequent ones), so a gap right after the first record is found too.
    {
        std::vector<std::int64_t> diffs;
        for (std::size_t r = 1; r < stamps.size(); ++r) diffs.push_back(stamps[r] - stamps[r - 1]);
        std::sort(diffs.begin(), diffs.end());
        std::size_t best_count = 0;
        for (std::size_t i = 0; i < diffs.size();) {
            std::size_t j = i;
            while (j < diffs.size() && diffs[j] == diffs[i]) ++j;
            if (j - i > best_count) {
                best_count = j - i;
                table.step = diffs[i];
            }
            i = j;
        }
    }
    table.first_time = stamps[0];

    // The records on the step, with the gaps of the stamps as missing records (when allowed).
    // Without gaps the values read are the records.
    bool regular = true;
    for (std::size_t r = 1; r < stamps.size() && regular; ++r) {
        regular = stamps[r] - stamps[r - 1] == table.step;
    }
    if (regular) {
        table.lines = std::move(row_lines);
        for (int v = 0; v < met_variable_count; ++v) table.values[v] = std::move(raw[v]);
    }
    for (int v = 0; v < met_variable_count && !regular; ++v) {
        if (present[v]) table.values[v].reserve(raw[v].size());
    }
    if (!regular) table.lines.reserve(stamps.size());
    for (std::size_t r = 0; r < stamps.size() && !regular; ++r) {
        if (r > 0) {
            const std::int64_t diff = stamps[r] - stamps[r - 1];
            const std::string stamp = iso_time_text(stamps[r], options.utc_offset_minutes);
            if (diff % table.step != 0) {
                throw InputError({path, row_lines[r]},
                                 "time " + stamp + ": " + std::to_string(diff) +
                                     " s after the stamp before, not a multiple of the step of " +
                                     std::to_string(table.step) + " s");
            }
            const long missing_records = static_cast<long>(diff / table.step) - 1;
            if (missing_records > 0) {
                if (missing_records > options.fill_max_records) {
                    throw InputError({path, row_lines[r]},
                                     "time " + stamp + ": a gap of " +
                                         std::to_string(missing_records) +
                                         (missing_records == 1 ? " missing record after "
                                                               : " missing records after ") +
                                         iso_time_text(stamps[r - 1], options.utc_offset_minutes) +
                                         " on line " + std::to_string(row_lines[r - 1]));
                }
                table.fills.push_back({row_lines[r - 1], missing_records, "time stamps"});
                for (long k = 0; k < missing_records; ++k) {
                    table.lines.push_back(0);
                    for (int v = 0; v < met_variable_count; ++v) {
                        if (present[v]) table.values[v].push_back(missing);
                    }
                }
            }
        }
        table.lines.push_back(row_lines[r]);
        for (int v = 0; v < met_variable_count; ++v) {
            if (present[v]) table.values[v].push_back(raw[v][r]);
        }
    }

    // Missing values: filled linearly between the values around them, when short enough.
    for (int v = 0; v < met_variable_count; ++v) {
        std::vector<double>& x = table.values[v];
        const std::size_t n = x.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!std::isnan(x[i])) continue;
            std::size_t j = i;
            while (j < n && std::isnan(x[j])) ++j;
            const long length = static_cast<long>(j - i);
            // The line of the first missing record read from the file, for the message.
            long line = 0;
            for (std::size_t k = i; k < j && line == 0; ++k) line = table.lines[k];
            if (line == 0) line = i > 0 ? table.lines[i - 1] : 0;
            const char* name = info(static_cast<MetVariable>(v)).name;
            if (i == 0 || j == n) {
                throw InputError({path, line}, std::string(name) + ": missing at the " +
                                                   (i == 0 ? "start" : "end") +
                                                   " of the file, where no value lies on both "
                                                   "sides to fill from");
            }
            if (length > options.fill_max_records) {
                throw InputError({path, line}, std::string(name) + ": " + std::to_string(length) +
                                                   " missing records in a row, more than the " +
                                                   std::to_string(options.fill_max_records) +
                                                   " that may be filled");
            }
            const double a = x[i - 1];
            const double b = x[j];
            for (std::size_t k = i; k < j; ++k) {
                const double w = static_cast<double>(k - i + 1) / static_cast<double>(j - i + 1);
                x[k] = a + (b - a) * w;
            }
            // Filled stamps are reported once as stamps, not again per variable.
            bool only_filled_stamps = true;
            for (std::size_t k = i; k < j; ++k) only_filled_stamps &= table.lines[k] == 0;
            if (!only_filled_stamps) {
                table.fills.push_back({table.lines[i - 1], length, name});
            }
            i = j;
        }
    }
    return table;
}

}  // namespace quarn
