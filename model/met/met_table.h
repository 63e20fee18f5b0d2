// Regular meteorology from a CSV file with a header: a time column and named variables in one
// of two vocabularies, checked record by record and held in model-ready units.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quarn {

// The variables a met file may carry, in the table's units.
enum class MetVariable {
    shortwave,    // W/m2, incoming short-wave
    longwave,     // W/m2, downward long-wave
    air_temp,     // degrees C
    rel_hum,      // %
    wind_speed,   // m/s
    rain,         // m/day (precipitation, water equivalent)
    snow,         // m/day (snowfall, water equivalent)
    pressure,     // Pa
    dew_point,    // degrees C
    cloud_cover,  // fraction 0..1
    count
};
constexpr int met_variable_count = static_cast<int>(MetVariable::count);

// The name of a variable in messages ("air temperature").
const char* met_variable_name(MetVariable v);

// One column name a reader knows: its variable and the factor to the table's unit.
struct MetColumnName {
    const char* name;
    MetVariable variable;
    double factor;  // table value = file value * factor
};
// Every known column name of both vocabularies (the guide's tables), and the time columns.
const std::vector<MetColumnName>& met_column_names();
const std::vector<std::string>& met_time_column_names();

struct MetReadOptions {
    // Offset of the file's stamps from UTC [minutes] for stamps without an offset of their
    // own; a stamp with an explicit offset ("Z", "+01:00") always uses its own.
    int utc_offset_minutes = 0;
    // Up to this many missing records in a row (a gap of the stamps, or empty or "NA" values
    // of a column) are filled linearly between their neighbours; 0 = none is filled.
    int fill_max_records = 0;
};

// A filled stretch, for the report: the records between two lines of the file.
struct MetFill {
    long after_line = 0;  // the last line before the stretch with a value
    long records = 0;     // records filled
    std::string what;     // "time stamps" or the variable's name
};

// One record: its line (0 for a filled record) and its values in the table's units; `present`
// has bit v set for each variable v the file carries.
struct MetRecord {
    long line = 0;
    unsigned present = 0;
    double values[met_variable_count] = {};

    bool has(MetVariable v) const { return (present >> static_cast<int>(v)) & 1u; }
    double at(MetVariable v) const { return values[static_cast<int>(v)]; }
};

// What a met file holds, without its records: read and checked through (scan_met_file).
struct MetShape {
    std::string file_name;
    MetReadOptions options;
    std::int64_t first_time = 0;  // s since 1970-01-01 00:00 UTC
    std::int64_t step = 0;        // s between records
    long record_count = 0;        // records on the step, filled ones counted
    unsigned present = 0;         // as MetRecord::present
    std::vector<std::string> ignored_columns;
    std::vector<MetFill> fills;

    long records() const { return record_count; }
    bool has(MetVariable v) const { return (present >> static_cast<int>(v)) & 1u; }
    std::int64_t time_of(long record) const { return first_time + step * record; }
};

struct MetTable {
    std::string file_name;                           // as given, for messages
    std::int64_t first_time = 0;                     // s since 1970-01-01 00:00 UTC
    std::int64_t step = 0;                           // s between records (from the stamps)
    std::vector<long> lines;                         // line of each record; 0 for a filled record
    std::vector<double> values[met_variable_count];  // empty when the file lacks the variable
    std::vector<std::string> ignored_columns;        // header names not read
    std::vector<MetFill> fills;                      // what was filled

    long records() const { return static_cast<long>(lines.size()); }
    bool has(MetVariable v) const { return !values[static_cast<int>(v)].empty(); }
    double at(MetVariable v, long record) const {
        return values[static_cast<int>(v)][static_cast<std::size_t>(record)];
    }
    std::int64_t time_of(long record) const { return first_time + step * record; }
    // "file.csv:12", or "file.csv, record 12 (filled)" for a filled record.
    std::string place(long record) const;
    MetRecord record(long record) const;
    MetShape shape() const;
};

// Reads and checks the whole file. Needs short-wave, air temperature, wind, humidity
// (relative humidity or dew point) and long-wave (or cloud cover); the rest is optional.
// Throws InputError naming the file and line for: a missing time or needed column, a stamp
// that does not read, a repeated or unordered stamp, a gap (when not filled) or a stamp off
// the step, a missing value (when not filled), a value that does not read or lies outside
// the plausible range of its variable.
MetTable read_met_table(const std::string& path, const MetReadOptions& options = {});

// Reads and checks the whole file as read_met_table does, with the same errors, keeping only
// its shape: memory does not grow with the file's length.
MetShape scan_met_file(const std::string& path, const MetReadOptions& options = {});

// The records of a scanned file, read again from the file one block at a time on a thread of
// its own while they are used: at most three blocks of records are held, whatever the file's
// length. The records are those read_met_table gives.
class MetStream {
public:
    explicit MetStream(MetShape shape);
    ~MetStream();
    MetStream(const MetStream&) = delete;
    MetStream& operator=(const MetStream&) = delete;

    const MetShape& shape() const { return shape_; }
    // The next record in file order, from the first; false after the last. Throws the
    // reader's InputError when the file no longer reads as it did (changed since the scan).
    bool next(MetRecord& record);

private:
    static constexpr std::size_t block_records = 2048;
    void produce();
    MetShape shape_;
    std::vector<MetRecord> reading_;  // the block being used
    std::size_t position_ = 0;
    std::vector<MetRecord> ready_;  // the next block, handed over by the reading thread
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_full_ = false;
    bool done_ = false;
    bool cancelled_ = false;
    std::exception_ptr error_;
    std::thread producer_;
};

// Parses an ISO 8601 date-time "YYYY-MM-DD[ T]hh:mm[:ss[.000]][Z|+hh[:mm]|-hh[:mm]]" (a date
// alone is midnight; fractions of a second only when zero) to seconds since 1970 UTC; a stamp
// without an offset takes default_offset_minutes. False when the text is not such a stamp or names
// an impossible date or time.
bool parse_iso_time(std::string_view text, int default_offset_minutes, std::int64_t& seconds,
                    bool* had_offset = nullptr);
// The stamp as "YYYY-MM-DDThh:mm:ss+hh:mm" at the given offset from UTC.
std::string iso_time_text(std::int64_t seconds, int offset_minutes);
// Days since 1970-01-01 of a civil date, and the date of such a day.
std::int64_t days_from_civil(int year, unsigned month, unsigned day);
void civil_from_days(std::int64_t days, int& year, unsigned& month, unsigned& day);

}  // namespace quarn
