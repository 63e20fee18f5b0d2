// Reading and checking of meteorology CSV files.
#include "model/met/met_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "model/observations/csv_table.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// Reads a meteorology CSV file into records on an even time step, either whole into a table, as a
// scan that counts them, or in blocks through a background thread. MetRowReader checks the header
// and each row and passes rows on to RecordAssembler, which inserts records for missing stamps and
// fills short runs of missing values before it emits anything. first_pass does this while it also
// finds the step, and record_pass repeats the assembly when the first guess at the step was wrong.
// A stream needs the shape of a finished scan, because it goes straight to record_pass.
constexpr double seconds_per_day = 86400;

// The limits apply after the column's factor, so a rain value in m/s is first turned into m/day
// and then compared with 0 to 5.
struct VariableInfo {
    const char* name;
    double low;  // plausible range in the table's unit
    double high;
};

// Indexed by the number of the MetVariable, so the rows must stay in the order of that
// enumeration.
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
    // The match is exact and expects trimmed text: a field of blanks counts as missing only after
    // trimming, and other spellings go on to the number conversion.
    return text.empty() || text == "NA" || text == "NaN" || text == "nan" || text == "NAN";
}

// Reads `digits` decimal digits at text[pos]; false when they are not all digits.
bool read_digits(std::string_view text, std::size_t pos, std::size_t digits, int& value) {
    // A text that is too short fails here, before any character is read. On a later failure value
    // holds the digits read so far and must not be used.
    if (pos + digits > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// By this rule 2000 is a leap year and 1900 is not.
bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(int y, unsigned m) {
    static constexpr unsigned days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table; parse_iso_time tests it first.
    return m == 2 && leap_year(y) ? 29 : days[m - 1];
}

// The variable of a header name, if it is a known one.
const MetColumnName* known_column(std::string_view name) {
    // Names are compared exactly, capitals included. The pointer returned goes into a static list
    // and stays valid.
    for (const MetColumnName& c : met_column_names()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

}  // namespace

const char* met_variable_name(MetVariable v) { return info(v).name; }

const std::vector<MetColumnName>& met_column_names() {
    // The last number multiplies the file's value into the table's unit: 0.0000001 m/s of
    // precipitation times 86400 is 0.00864 m/day.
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
    // The year is counted from March, so that a leap day falls at its end and January and February
    // belong to the year before. For 1970-01-01 this gives year 1969, and the steps below reach
    // day 306 of that year and a result of 0.
    y -= m <= 2;
    // Shifting negative years by 399 makes the division round down, which keeps yoe within 0 to
    // 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March counts as month 0, and 153 days in five months reproduce the month lengths: for April
    // (153 * 1 + 2) / 5 = 31 days have passed.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, int& year, unsigned& month, unsigned& day) {
    z += 719468;
    // Rounds down for days before the era's start as well, so doe is never negative.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. Day 0 has doe = 135080, and (135080 - 92 + 3
    // - 0) / 365 gives 369.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    // Months 0 to 9 are March to December, and 10 and 11 are January and February.
    month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next calendar year, so month must be set before this
    // line. For day 0 the sum is 369 + 1600 + 1 = 1970.
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

bool parse_iso_time(std::string_view t, int default_offset, std::int64_t& seconds,
                    bool* had_offset) {
    // The time of day starts at zero, so a date alone means midnight. pos then moves through the
    // text part by part, and seconds and had_offset are written only once the whole stamp has
    // passed.
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!read_digits(t, 0, 4, y) || t.size() < 10 || t[4] != '-' || !read_digits(t, 5, 2, mo) ||
        t[7] != '-' || !read_digits(t, 8, 2, d)) {
        return false;
    }
    std::size_t pos = 10;
    if (pos < t.size() && (t[pos] == ' ' || t[pos] == 'T')) {
        // A separator after the date commits the stamp to hours and minutes; the seconds remain
        // optional.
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
                // A point needs at least one digit after it, and any digit other than 0 refuses
                // the stamp, so \".000\" passes while \".\" and \".05\" do not.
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
        // The colon is optional, and so are the minutes: +05, +0530 and +05:30 are all taken.
        if (pos < t.size() && t[pos] == ':') ++pos;
        if (pos < t.size()) {
            if (!read_digits(t, pos, 2, om)) return false;
            pos += 2;
        }
        if (oh > 18 || om > 59) return false;
        // The sign covers the minutes too: -03:30 is -(3 * 60 + 30) = -210 minutes.
        offset = sign * (oh * 60 + om);
        explicit_offset = true;
    }
    // Anything left over after the parts above makes the stamp invalid.
    if (pos != t.size()) return false;
    // The month is tested before days_in_month uses it. A second of 60 is refused, so leap seconds
    // cannot be given.
    if (mo < 1 || mo > 12 || d < 1 || d > static_cast<int>(days_in_month(y, mo)) || h > 23 ||
        mi > 59 || s > 59) {
        return false;
    }
    // The offset is taken away to reach UTC: 02:00 at +01:30 becomes 00:30.
    seconds = days_from_civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 +
              h * 3600 + mi * 60 + s - static_cast<std::int64_t>(offset) * 60;
    if (had_offset != nullptr) *had_offset = explicit_offset;
    return true;
}

std::string iso_time_text(std::int64_t seconds, int offset_minutes) {
    const std::int64_t local = seconds + static_cast<std::int64_t>(offset_minutes) * 60;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    // The remainder of a negative time is negative. One second before 1970 gives day 0 and rest
    // -1, corrected to day -1 and 86399, which prints as 23:59:59 on 31 December 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    int y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    // The sign is printed by itself, so hours and minutes are taken from the absolute value: -210
    // prints as -03:30.
    const int a = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d%c%02d:%02d", y, m, d,
                  static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60), offset_minutes < 0 ? '-' : '+', a / 60, a % 60);
    return text;
}

std::string MetTable::place(long record) const {
    const long line = lines[static_cast<std::size_t>(record)];
    // A line of 0 marks a record made to fill a gap, which has no place in the file; it is named
    // by its number instead.
    if (line > 0) return file_name + ":" + std::to_string(line);
    return file_name + ", record " + std::to_string(record + 1) + " (filled)";
}

namespace {

// The rows of a met file as read: the header's columns found, each row's stamp checked
// against the one before and its values checked and in the table's units (NaN where missing
// and filling is allowed).
class MetRowReader {
public:
    // The path and the options are kept by reference, so both must outlive the reader.
    MetRowReader(const std::string& path, const MetReadOptions& options)
        : path_(path), options_(options) {
        shape_.file_name = path;
    }

    // Reads every row into on_row(line, stamp, values); InputError as read_met_table says.
    void read(const std::function<void(long, std::int64_t, const double*)>& on_row);

    // Bit v stands for variable v. The mask is empty until read has met the header, so it must be
    // asked for from a row callback or later.
    unsigned present_mask() const {
        unsigned mask = 0;
        for (int v = 0; v < met_variable_count; ++v) {
            if (present_[v]) mask |= 1u << v;
        }
        return mask;
    }
    std::vector<std::string> ignored_columns;

private:
    void header(const std::vector<std::string>& names);
    const std::string& path_;
    const MetReadOptions& options_;
    CsvTable shape_;  // the header alone, for the field conversions' messages
    std::optional<std::size_t> time_column_;
    std::size_t column_of_[met_variable_count] = {};
    bool present_[met_variable_count] = {};
    double factor_[met_variable_count] = {};
};

void MetRowReader::header(const std::vector<std::string>& names) {
    const std::string& path = path_;
    // A byte-order mark before the first name (files saved by spreadsheets) is not part
    // of it.
    std::vector<std::string> header = names;
    if (!header.empty() && header[0].rfind("\xEF\xBB\xBF", 0) == 0) {
        // Trimmed again because blanks that stood behind the mark are now at the front and would
        // spoil the match of the name.
        header[0] = std::string(trimmed(header[0].substr(3)));
    }
    shape_.header = header;
    // The time column, the known variables, the rest ignored.
    for (std::size_t c = 0; c < header.size(); ++c) {
        const std::string& name = header[c];
        bool is_time = false;
        for (const std::string& t : met_time_column_names()) is_time = is_time || name == t;
        if (is_time) {
            if (time_column_) {
                throw InputError({path, 1}, "the header names two time columns (\"" +
                                                header[*time_column_] + "\" and \"" + name + "\")");
            }
            time_column_ = c;
            continue;
        }
        const MetColumnName* known = known_column(name);
        if (known == nullptr) {
            ignored_columns.push_back(name);
            continue;
        }
        const int v = static_cast<int>(known->variable);
        // The test is by variable, not by name, so \"Pressure\" and \"SurfPressure.Pa\" in one
        // header clash just as a repeated name does.
        if (present_[v]) {
            throw InputError({path, 1}, "the header names the " +
                                            std::string(info(known->variable).name) + " twice (\"" +
                                            header[column_of_[v]] + "\" and \"" + name + "\")");
        }
        present_[v] = true;
        column_of_[v] = c;
        factor_[v] = known->factor;
    }
    if (!time_column_) {
        throw InputError({path, 1}, "time column", "one of time, Time, Date, datetime",
                         "none in the header");
    }
    // The second variable is an accepted substitute for the first; MetVariable::count in its place
    // means that there is none.
    auto need = [&](MetVariable a, MetVariable b, const char* names) {
        if (!present_[static_cast<int>(a)] &&
            (b == MetVariable::count || !present_[static_cast<int>(b)])) {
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
}

void MetRowReader::read(const std::function<void(long, std::int64_t, const double*)>& on_row) {
    const std::string& path = path_;
    const double missing = std::nan("");
    bool any = false;
    std::int64_t last = 0;
    // One array serves all the rows. Columns that the header lacks keep their 0, and on_row must
    // copy what it wants to keep, as the next row overwrites it.
    double values[met_variable_count] = {};
    const auto on_header = [&](const std::vector<std::string>& names, long) { header(names); };
    const auto row_read = [&](const CsvRow& row) {
        const std::string_view stamp = trimmed(csv_field(row, *time_column_));
        std::int64_t t = 0;
        if (!parse_iso_time(stamp, options_.utc_offset_minutes, t)) {
            throw InputError({path, row.line}, "time", "a date-time such as 2015-01-01 00:00:00",
                             stamp.empty() ? std::string("an empty field") : quoted_text(stamp));
        }
        // Stamps must rise strictly. This is what makes every difference positive for the search
        // of the step.
        if (any && t <= last) {
            throw InputError(
                {path, row.line},
                t == last
                    ? "time " + quoted_text(stamp) + ": the stamp repeats the one before"
                    : "time " + quoted_text(stamp) + ": the stamp lies before the one before");
        }
        any = true;
        last = t;
        for (int v = 0; v < met_variable_count; ++v) {
            if (!present_[v]) continue;
            const VariableInfo& vi = info(static_cast<MetVariable>(v));
            const std::string_view text = trimmed(csv_field(row, column_of_[v]));
            if (is_missing(text)) {
                // With filling turned off a missing value is an error at its own row; otherwise it
                // travels on as NaN, which the assembler recognises.
                if (options_.fill_max_records <= 0) {
                    throw InputError({path, row.line}, vi.name, "a value",
                                     text.empty() ? "an empty field" : quoted_text(text));
                }
                values[v] = missing;
                continue;
            }
            const double value = csv_number(shape_, row, column_of_[v], vi.name) * factor_[v];
            if (value < vi.low || value > vi.high) {
                char range[80];
                // The limits are turned back into the file's unit for the message, so a rain
                // column in m/s is told an upper limit of 5.78704e-05 instead of 5.
                std::snprintf(range, sizeof range, "a value from %g to %g", vi.low / factor_[v],
                              vi.high / factor_[v]);
                throw InputError({path, row.line}, vi.name, range, quoted_text(text));
            }
            values[v] = value;
        }
        on_row(row.line, t, values);
    };
    read_csv_rows(path, on_header, row_read);
    if (!any) throw InputError({path, 0}, "the file holds no record");
}

// The records on the step from the rows in order: the gaps of the stamps become missing
// records (when allowed), and runs of missing values are filled linearly between the values
// around them (when short enough). A record is handed on once it holds every value, so at
// most the records of one fillable stretch are held.
class RecordAssembler {
public:
    // The path and options are held by reference and must outlive the assembler. A step of 0 turns
    // off the test for gaps between stamps.
    RecordAssembler(const std::string& path, const MetReadOptions& options, std::int64_t step,
                    unsigned present, std::function<void(const MetRecord&)> emit)
        : path_(path), options_(options), step_(step), present_(present), emit_(std::move(emit)) {}

    void row(long line, std::int64_t t, const double* values);
    // After the last row: a missing value at the end of the file has nothing to fill from.
    void finish();
    // The filled stretches: the stamps' first, then each variable's, each in file order.
    std::vector<MetFill> fills() const;

private:
    // The state of one variable's current stretch of missing values. A length of 0 means that no
    // stretch is open, and before then holds the latest value seen.
    struct Run {
        long length = 0;        // missing records so far
        long first_line = 0;    // line of the first record of the run read from the file
        long after_line = 0;    // line of the record before the run
        bool too_long = false;  // longer than may be filled: an error when it ends
        double before = 0;      // the value before the run
        bool has_before = false;
    };
    void push(const MetRecord& record);
    [[noreturn]] void missing_at_edge(int v, bool start) const;
    [[noreturn]] void too_long(int v) const;
    void hand_on();

    const std::string& path_;
    const MetReadOptions& options_;
    std::int64_t step_;
    unsigned present_;
    std::function<void(const MetRecord&)> emit_;
    bool any_ = false;
    std::int64_t last_time_ = 0;
    long last_line_ = 0;
    long previous_line_ = 0;  // line of the record pushed last (0 when filled)
    std::deque<MetRecord> pending_;
    bool doomed_ = false;  // a run too long to fill: records are no longer kept
    Run runs_[met_variable_count];
    std::vector<MetFill> stamp_fills_;
    std::vector<MetFill> value_fills_[met_variable_count];
};

void RecordAssembler::row(long line, std::int64_t t, const double* values) {
    if (any_ && step_ > 0) {
        const std::int64_t diff = t - last_time_;
        const std::string stamp = iso_time_text(t, options_.utc_offset_minutes);
        // A stamp off the grid cannot be mended by inserting records, so it is an error even where
        // filling is allowed.
        if (diff % step_ != 0) {
            throw InputError({path_, line},
                             "time " + stamp + ": " + std::to_string(diff) +
                                 " s after the stamp before, not a multiple of the step of " +
                                 std::to_string(step_) + " s");
        }
        // With a step of 3600 s, stamps 10800 s apart span three steps and so lack 3 - 1 = 2
        // records.
        const long missing_records = static_cast<long>(diff / step_) - 1;
        if (missing_records > 0) {
            if (missing_records > options_.fill_max_records) {
                throw InputError({path_, line},
                                 "time " + stamp + ": a gap of " + std::to_string(missing_records) +
                                     (missing_records == 1 ? " missing record after "
                                                           : " missing records after ") +
                                     iso_time_text(last_time_, options_.utc_offset_minutes) +
                                     " on line " + std::to_string(last_line_));
            }
            stamp_fills_.push_back({last_line_, missing_records, "time stamps"});
            MetRecord gap;
            gap.line = 0;
            gap.present = present_;
            // Inserted records enter as wholly missing, so the same interpolation that fills empty
            // fields also fills them.
            for (double& x : gap.values) x = std::nan("");
            for (long k = 0; k < missing_records; ++k) push(gap);
        }
    }
    any_ = true;
    last_time_ = t;
    last_line_ = line;
    MetRecord record;
    record.line = line;
    record.present = present_;
    for (int v = 0; v < met_variable_count; ++v) {
        record.values[v] = (present_ >> v) & 1u ? values[v] : 0;
    }
    push(record);
}

void RecordAssembler::push(const MetRecord& record) {
    pending_.push_back(record);
    for (int v = 0; v < met_variable_count; ++v) {
        if (!((present_ >> v) & 1u)) continue;
        Run& run = runs_[v];
        const double x = record.values[v];
        if (std::isnan(x)) {
            if (run.length == 0) {
                run.first_line = 0;
                run.after_line = previous_line_;
            }
            ++run.length;
            if (run.first_line == 0) run.first_line = record.line;
            // Without an earlier value the run can never be filled, so the error comes at once.
            if (!run.has_before) missing_at_edge(v, true);
            // The error waits until the run ends, so that its message can give the full length.
            // Meanwhile doomed_ lets records go, which keeps a very long stretch from piling up in
            // memory.
            if (run.length > options_.fill_max_records) run.too_long = doomed_ = true;
            continue;
        }
        if (run.length > 0) {
            if (run.too_long) too_long(v);
        }
        // Another variable's run has already condemned the file, and the records this run would
        // fill may be gone from pending_, so the indices below would not hold.
        if (run.length > 0 && doomed_) {
            // Records have been let go: the file ends in an error anyway.
            run.length = 0;
        } else if (run.length > 0) {
            // The run's records are the ones before this record.
            const std::size_t n = pending_.size();
            // The run's records lie directly before the new one. They are still held, because
            // hand_on does not let an incomplete record go.
            const std::size_t i = n - 1 - static_cast<std::size_t>(run.length);
            bool only_filled_stamps = true;
            for (std::size_t k = i; k < n - 1; ++k) {
                // Equal steps between the two known values: a run of 2 between 10 and 16 has
                // weights 1/3 and 2/3 and becomes 12 and 14.
                const double w =
                    static_cast<double>(k - i + 1) / static_cast<double>(run.length + 1);
                pending_[k].values[v] = run.before + (x - run.before) * w;
                only_filled_stamps &= pending_[k].line == 0;
            }
            // A run made up of inserted records alone is already listed among the stamp fills;
            // listing it here would report the same gap once more for every variable.
            if (!only_filled_stamps) {
                value_fills_[v].push_back(
                    {run.after_line, run.length, info(static_cast<MetVariable>(v)).name});
            }
            run.length = 0;
        }
        run.before = x;
        run.has_before = true;
    }
    // Set after the loop, because a run that opens at this record needs the line of the one
    // before.
    previous_line_ = record.line;
    hand_on();
}

void RecordAssembler::hand_on() {
    // A record too long missing is not kept: the run ends in an error.
    while (!pending_.empty()) {
        bool complete = true;
        for (int v = 0; v < met_variable_count && complete; ++v) {
            if ((present_ >> v) & 1u) complete = !std::isnan(pending_.front().values[v]);
        }
        // An incomplete front record holds back complete ones behind it, which keeps the output in
        // time order.
        if (!complete && !doomed_) return;
        // In a doomed file complete records are still passed on and incomplete ones dropped; the
        // receiver must expect an exception to follow.
        if (complete) emit_(pending_.front());
        pending_.pop_front();
    }
}

void RecordAssembler::missing_at_edge(int v, bool start) const {
    const Run& run = runs_[v];
    const long line = run.first_line != 0 ? run.first_line : run.after_line;
    throw InputError({path_, line}, std::string(info(static_cast<MetVariable>(v)).name) +
                                        ": missing at the " + (start ? "start" : "end") +
                                        " of the file, where no value lies on both sides to "
                                        "fill from");
}

void RecordAssembler::too_long(int v) const {
    const Run& run = runs_[v];
    const long line = run.first_line != 0 ? run.first_line : run.after_line;
    throw InputError({path_, line},
                     std::string(info(static_cast<MetVariable>(v)).name) + ": " +
                         std::to_string(run.length) + " missing records in a row, more than the " +
                         std::to_string(options_.fill_max_records) + " that may be filled");
}

void RecordAssembler::finish() {
    for (int v = 0; v < met_variable_count; ++v) {
        // An open run has no value after it to interpolate towards. One that had also grown too
        // long is reported here as missing at the end.
        if (runs_[v].length > 0) missing_at_edge(v, false);
    }
}

std::vector<MetFill> RecordAssembler::fills() const {
    std::vector<MetFill> all = stamp_fills_;
    for (const auto& f : value_fills_) all.insert(all.end(), f.begin(), f.end());
    return all;
}

// The step of a file: the most frequent difference between neighbouring stamps (the
// smallest of equally frequent ones), so a gap right after the first record is found too.
// Every row is read and checked on the way. The records are assembled in the same pass on
// the first difference as the step, into emit: true when that was the file's step (then the
// shape is complete, fills and record count included), false when the records must be
// assembled again on the step found (record_pass). A fault of the assembly is raised only
// after every row has been read, as the faults of the rows come first.
bool first_pass(MetShape& shape, const std::function<void(const MetRecord&)>& emit) {
    // Kept sorted by difference, which the choice among equally frequent steps relies on.
    std::map<std::int64_t, long> differences;
    bool any = false;
    std::int64_t last = 0;
    MetRowReader reader(shape.file_name, shape.options);
    std::unique_ptr<RecordAssembler> records;
    std::exception_ptr deferred;
    long first_line = 0;
    std::vector<double> first_values(met_variable_count);
    std::int64_t guess = 0;
    // The first row has to wait for the second, whose distance is the guess at the step; the two
    // then enter the assembler in order.
    const auto start_records = [&](std::int64_t step) {
        guess = step;
        records = std::make_unique<RecordAssembler>(shape.file_name, shape.options, step,
                                                    reader.present_mask(), emit);
        records->row(first_line, shape.first_time, first_values.data());
    };
    const auto feed = [&](const std::function<void()>& f) {
        // After a fault the assembler gets no more rows, but the reader goes on, so its own errors
        // and the count of differences still cover the whole file.
        if (deferred) return;
        try {
            f();
        } catch (const InputError&) {
            deferred = std::current_exception();
        }
    };
    reader.read([&](long line, std::int64_t t, const double* values) {
        if (!any) {
            shape.first_time = t;
            first_line = line;
            first_values.assign(values, values + met_variable_count);
        } else {
            ++differences[t - last];
            feed([&] {
                if (!records) start_records(t - last);
                records->row(line, t, values);
            });
        }
        any = true;
        last = t;
    });
    // A file with a single row never formed a difference, so its one record is assembled here.
    if (!records) feed([&] { start_records(0); });
    long best_count = 0;
    for (const auto& [diff, count] : differences) {
        // The strict comparison keeps the smaller of two equally frequent steps. Stamps at 0, 3, 4
        // and 5 hours give 1 hour twice and 3 hours once, so the step is 1 hour while the guess
        // was 3.
        if (count > best_count) {
            best_count = count;
            shape.step = diff;
        }
    }
    shape.present = reader.present_mask();
    shape.ignored_columns = reader.ignored_columns;
    // Tested before the held fault is raised, since a fault found on a wrong step says nothing
    // about the file. The caller must discard what emit received so far.
    if (shape.step != guess) return false;
    if (deferred) std::rethrow_exception(deferred);
    records->finish();
    shape.fills = records->fills();
    return true;
}

// Reads the file's records on the shape's step into emit; the fills into shape.
void record_pass(MetShape& shape, const std::function<void(const MetRecord&)>& emit) {
    // Depends on a step and a set of columns already found by first_pass, and reads the file from
    // its beginning again.
    MetRowReader reader(shape.file_name, shape.options);
    RecordAssembler records(shape.file_name, shape.options, shape.step, shape.present, emit);
    reader.read(
        [&](long line, std::int64_t t, const double* values) { records.row(line, t, values); });
    records.finish();
    shape.fills = records.fills();
}

}  // namespace

MetRecord MetTable::record(long r) const {
    MetRecord out;
    out.line = lines[static_cast<std::size_t>(r)];
    for (int v = 0; v < met_variable_count; ++v) {
        // An empty column means that the file lacks the variable, so its bit stays clear.
        if (values[v].empty()) continue;
        out.present |= 1u << v;
        out.values[v] = values[v][static_cast<std::size_t>(r)];
    }
    return out;
}

MetShape MetTable::shape() const {
    MetShape s;
    s.file_name = file_name;
    s.first_time = first_time;
    s.step = step;
    s.record_count = records();
    for (int v = 0; v < met_variable_count; ++v) {
        if (!values[v].empty()) s.present |= 1u << v;
    }
    s.ignored_columns = ignored_columns;
    s.fills = fills;
    return s;
}

MetTable read_met_table(const std::string& path, const MetReadOptions& options) {
    MetShape shape;
    shape.file_name = path;
    shape.options = options;
    MetTable table;
    table.file_name = path;
    const auto keep = [&](const MetRecord& r) {
        table.lines.push_back(r.line);
        for (int v = 0; v < met_variable_count; ++v) {
            // Absent variables get no values at all; MetTable::record and shape read an empty
            // column as absent.
            if (r.has(static_cast<MetVariable>(v))) table.values[v].push_back(r.values[v]);
        }
    };
    if (!first_pass(shape, keep)) {
        // The failed pass may have stored records on the wrong step, so everything is emptied
        // before the second one appends.
        table.lines.clear();
        for (auto& v : table.values) v.clear();
        record_pass(shape, keep);
    }
    table.first_time = shape.first_time;
    table.step = shape.step;
    table.ignored_columns = shape.ignored_columns;
    table.fills = shape.fills;
    return table;
}

MetShape scan_met_file(const std::string& path, const MetReadOptions& options) {
    MetShape shape;
    shape.file_name = path;
    shape.options = options;
    long count = 0;
    const auto counted = [&](const MetRecord&) { ++count; };
    if (!first_pass(shape, counted)) {
        // Drops the records counted on the wrong step.
        count = 0;
        record_pass(shape, counted);
    }
    shape.record_count = count;
    return shape;
}

MetStream::MetStream(MetShape shape) : shape_(std::move(shape)) {
    // Three buffers go round by swapping: this one is read from, ready_ is handed over and the
    // thread's own is filled. Swapping and clearing keep their storage, so no new space is needed
    // per block.
    reading_.reserve(block_records);
    ready_.reserve(block_records);
}

MetStream::~MetStream() {
    // The thread starts with the first call of next, so an unused stream has nothing to stop.
    if (!producer_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that a producer about to wait cannot miss it. The thread must be
        // joined before the members it uses are destroyed.
        cancelled_ = true;
    }
    changed_.notify_all();
    producer_.join();
}

namespace {
// Thrown to leave record_pass from inside its callback; it is caught in produce and never reaches
// a reader of the stream.
struct StreamCancelled {};
}  // namespace

void MetStream::produce() {
    std::vector<MetRecord> filling;
    filling.reserve(block_records);
    const auto hand = [&] {
        std::unique_lock<std::mutex> lock(mutex_);
        // At most one full block waits for the reader, which bounds how far the thread can run
        // ahead in the file.
        changed_.wait(lock, [this] { return !ready_full_ || cancelled_; });
        if (cancelled_) throw StreamCancelled{};
        std::swap(filling, ready_);
        ready_full_ = true;
        filling.clear();
        lock.unlock();
        changed_.notify_all();
    };
    try {
        // record_pass writes the fills into its shape, so the thread works on a copy and leaves
        // shape_ untouched for the other thread.
        MetShape shape = shape_;
        record_pass(shape, [&](const MetRecord& r) {
            filling.push_back(r);
            if (filling.size() >= block_records) hand();
        });
        // The last block is usually not full and would otherwise be lost.
        if (!filling.empty()) hand();
    } catch (const StreamCancelled&) {
        // Cancelling comes from the destructor, where nobody waits for more records, so done_ need
        // not be set.
        return;
    } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        // An exception must not leave the thread function, as that would end the program. It is
        // kept and raised in the reader's thread by next.
        error_ = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
}

bool MetStream::next(MetRecord& record) {
    if (position_ >= reading_.size()) {
        // The running thread uses this object, so the stream must stay at its address from here
        // on.
        if (!producer_.joinable()) producer_ = std::thread([this] { produce(); });
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return ready_full_ || done_; });
        // A waiting block goes before the end or an error, so the records of blocks handed over
        // before a fault are still delivered. At the end nothing is changed, so further calls give
        // the same answer.
        if (!ready_full_) {
            if (error_) std::rethrow_exception(error_);
            return false;
        }
        std::swap(reading_, ready_);
        ready_.clear();
        // Frees the slot, and the notification below wakes a producer that waits to hand over its
        // next block.
        ready_full_ = false;
        position_ = 0;
        lock.unlock();
        changed_.notify_all();
    }
    // No lock is needed, since reading_ and position_ are touched by the calling thread alone;
    // next must therefore not be called from several threads at once.
    record = reading_[position_++];
    return true;
}

}  // namespace quarn
