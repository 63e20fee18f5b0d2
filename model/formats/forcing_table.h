// Forcing records held in memory: the raw columns of a Type A or Type B file, one row per
// record, and the adjustments a calibration applies to them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/formats/lake_parameters.h"

namespace quarn {

struct ForcingTable {
    int forcing_type = forcing_type_b;  // 1 = Type B (7 columns), 2 = Type A (5 columns)
    int columns = 7;                    // forcing_column_count(forcing_type)
    // Row-major raw column values as a file holds them (degrees C, W/m2, m/s, tenths), the
    // slash rule already applied and cloud cover rounded to a float as the reader does.
    std::vector<double> values;
    // 1-based line of each record in its file; empty for records made in memory.
    std::vector<long> lines;
    std::string file_name;  // the file read, or a name for messages ("" for memory)

    long records() const { return columns > 0 ? static_cast<long>(values.size()) / columns : 0; }
    const double* row(long record) const { return values.data() + record * columns; }
};

// The forcing type of a name: "A", "a" or "2" is Type A (2), "B", "b" or "1" Type B (1);
// std::invalid_argument otherwise.
int forcing_type_from_name(std::string_view name);
// The key of a column in tables and scripts: Type B step, global_radiation, net_radiation,
// air_temperature, wet_bulb_temperature, surface_temperature, wind_speed; Type A step,
// cloud_cover, air_temperature, dew_point, wind_speed ("" past the last column).
const char* forcing_column_key(int forcing_type, int column);

// An empty table of the given type (1 or 2; std::invalid_argument otherwise).
ForcingTable empty_forcing_table(int forcing_type);

// Reads every record of the file (at most max_records when not negative) as the model reads
// them, slash rule included. Throws InputError (file, line, column, text) at a bad record,
// and at line 1 when the first record's line holds the other type's number of values and no
// more (7 values read as Type A, 5 read as Type B): a file of the other type, which the
// reader would take apart into records that look like forcing.
ForcingTable read_forcing_table(const std::string& path, int forcing_type, long max_records = -1);

// Throws the InputError of read_forcing_table when the first record of the file at `path`
// lies on a line of the other type's number of values (nothing when the file cannot be
// opened or holds no record: the reading reports those).
void check_forcing_file_type(const std::string& path, int forcing_type);

// Writes one record a line, each value in the shortest text that reads back to the same
// bits (the step column as a whole number), CR LF line ends, replacing the file in one piece.
// Values are written as they are: a non-finite one as "inf" or "nan", which the reader
// then reports at its line.
// Throws InputError naming the file when it cannot be written.
void write_forcing_table(const ForcingTable& table, const std::string& path);

// Checks a table made in memory: column count of its type, whole record count, finite
// values, step numbers within 32 bits. Throws InputError naming "record K" and the column.
void check_forcing_table(const ForcingTable& table);

// Changes applied to every record of a run from memory:
// - wind speed times wind_factor;
// - air temperature plus air_temperature_offset (K, the same in degrees C);
// - global radiation times shortwave_factor, and the net radiation moved by the change of
//   the absorbed solar part, (f - 1) * global * (1 - albedo) with the albedo the record's
//   net long-wave flux uses, so the long-wave part stays. For Type B this is done on the
//   columns (global, net); for Type A on the derived radiation of each step, which no column
//   holds.
// Dew point, wet-bulb and surface temperature, and cloud cover stay as they are.
struct ForcingAdjustments {
    double wind_factor = 1;
    double shortwave_factor = 1;
    double air_temperature_offset = 0;  // K

    bool none() const {
        return wind_factor == 1 && shortwave_factor == 1 && air_temperature_offset == 0;
    }
};

// What a value of the adjustment `name` ("wind_factor", "shortwave_factor" or
// "air_temperature_offset") must be when `value` is not one it can take: "a factor of 0 or
// more" for a negative or non-finite factor, "a finite offset in K" for a non-finite offset;
// "" when the value may be used. The one rule of every front door (the runs table's cells,
// the forcing sources, the Python package).
std::string forcing_adjustment_refusal(const std::string& name, double value);

// Refuses adjustments no forcing can take (forcing_adjustment_refusal): InputError naming
// "forcing adjustments" and the adjustment ("expected a factor of 0 or more"). The forcing
// sources call it, so every run refuses them (a record they make impossible stops the run at
// that record).
void check_forcing_adjustments(const ForcingAdjustments& adjustments);

// Applies the column adjustments to one raw row of the given type. The Type B short-wave
// rule needs the albedos of `lake`. The Type A short-wave factor is not a column change and
// is left out here (MemoryForcingSource applies it to the derived radiation).
void adjust_columns(double* row, int forcing_type, const ForcingAdjustments& adjustments,
                    const LakeDescription& lake);

// The table with the column adjustments applied to every row: written out, it gives the run
// of the adjusted source for Type B, and for Type A when shortwave_factor is 1.
ForcingTable adjusted_table(const ForcingTable& table, const ForcingAdjustments& adjustments,
                            const LakeDescription& lake);

}  // namespace quarn
