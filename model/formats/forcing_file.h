// The meteorological forcing files of Type A and Type B as the model reads them: one record
// per time step, read free-form, with humidity and (Type A) radiation derived per record.
#pragma once

#include <string>

#include "model/formats/derived_radiation.h"
#include "model/formats/forcing_record.h"
#include "model/formats/free_form_reader.h"
#include "model/formats/lake_parameters.h"
#include "model/physics/lake_state.h"
#include "model/support/console.h"

namespace quarn {

// The air pressure of every record made from a forcing file's columns [Pa]: the files carry
// none.
constexpr double forcing_air_pressure = 100000;

// Column indices of the two layouts in ForcingColumns::values, and their counts.
enum TypeBColumn { b_step, b_global, b_net, b_air, b_wet_bulb, b_surface, b_wind };
enum TypeAColumn { a_step, a_cloud, a_air, a_dew_point, a_wind };
constexpr int b_columns = b_wind + 1;
constexpr int a_columns = a_wind + 1;

// Raw column values of one record as read (cloud cover already rounded to a float).
struct ForcingColumns {
    int count = 0;  // forcing_column_count of the file's type
    double values[b_columns] = {0, 0, 0, 0, 0, 0, 0};
};

// Number of columns of a forcing type: 7 for Type B, 5 for Type A.
int forcing_column_count(int forcing_type);
// Names of the columns of a forcing type, for reports.
const char* forcing_column_name(int forcing_type, int column);

// An open forcing file. Records are read strictly forward; the file stays open until
// close(). A slash in a record leaves the values not yet read at their previous values.
class ForcingFile {
public:
    // Opens `file_name` for the given type (1 or 2); throws InputError naming the file
    // when it cannot be opened.
    ForcingFile(const std::string& file_name, int forcing_type);
    // Opens `open_path` (when not empty) but names the file `file_name` in messages.
    ForcingFile(const std::string& file_name, int forcing_type, const std::string& open_path);

    // Reads the next record's columns; false when the file ends before the record starts.
    // Throws InputError (file, line, column, offending text) on a bad or incomplete record.
    bool read_columns(ForcingColumns& columns);
    long record_line() const { return reader_.record_line(); }
    long records_read() const { return records_read_; }
    long lines_read() const { return reader_.lines_read(); }
    // The text of the line read last.
    std::string_view current_line() const { return reader_.current_line(); }
    const std::string& file_name() const { return reader_.file_name(); }
    int forcing_type() const { return forcing_type_; }
    RadiationClock& radiation_clock() { return clock_; }
    void close() { reader_.close(); }

private:
    FreeFormReader reader_;
    int forcing_type_;
    ForcingColumns columns_;  // kept between records for the slash rule
    RadiationClock clock_;
    long records_read_ = 0;
};

struct FirstForcing {
    ForcingRecord record;
    LakeState state;  // the initial lake state built with the first record
};

// Shows the file-name prompt and pauses when the pause switch is on, then opens the forcing
// file named in the parameters.
// `open_path`, when not empty, is where the file named in the parameters is opened from.
ForcingFile open_forcing_file(const LakeParameters& params, Console& console,
                              const std::string& open_path = "");

// Opens the forcing file named in the parameters (from `open_path` when not empty), without
// a prompt. Throws InputError naming the file and the "par.inf" line its name came from when
// it cannot be opened.
ForcingFile open_named_forcing_file(const LakeParameters& params,
                                    const std::string& open_path = "");
// The note added to such a report: ", named on par.inf line 20".
std::string forcing_name_origin(const LakeParameters& params);

// Reads the first record and builds the initial lake state (initial_lake_state). Throws
// InputError when the
// record is bad or the file holds no record.
FirstForcing read_first_forcing_record(ForcingFile& file, const LakeParameters& params);

// Reads the next record into `record`; surface_temp [K] is the current modelled surface
// temperature (emission and albedo of Type A radiation). Throws InputError when the record is
// bad or the file has ended.
void read_next_forcing_record(ForcingFile& file, const LakeParameters& params, double surface_temp,
                              ForcingRecord& record);

// Reads the next record's columns; throws InputError when the file ends before it.
void read_required(ForcingFile& file, ForcingColumns& columns);

// The fields of a record that need no radiation, from the raw columns of its type: step,
// wind, pressure, temperatures, humidity and, for Type B, the measured radiation.
void record_from_columns(const double* values, int forcing_type, ForcingRecord& record);
// Completes a record made by record_from_columns: Type A radiation derived with `clock`
// (one call per record, in order) and the emission of the modelled surface at emission_temp
// [K]; the albedo of ice when ice_albedo (Type A) or of the measured surface (Type B); the
// solar radiation scaled by shortwave_factor (scale_shortwave); record_net_longwave last.
void complete_record_radiation(RadiationClock& clock, const LakeParameters& params,
                               double emission_temp, bool ice_albedo, double shortwave_factor,
                               ForcingRecord& record);
// Scales the global radiation by `factor` and moves the net radiation by the change of the
// absorbed solar part, (factor - 1) * global * (1 - albedo): the long-wave part stays.
void scale_shortwave(ForcingRecord& record, double factor, double albedo);

// Humidity from the dew point of Type A [degrees C] and from the wet-bulb temperature of
// Type B; both at air pressure p [Pa], temperatures in K where named so.
double humidity_from_dew_point(double dew_point, double p);
double humidity_from_wet_bulb(double air_temp, double wet_bulb_temp, double measured_surface_temp,
                              double p);
// Whether the Type B humidity takes the saturation at the wet bulb over ice: the measured
// surface [K] is frozen. The surface temperature matters to the humidity through this alone.
bool wet_bulb_over_ice(double measured_surface_temp);
// humidity_from_wet_bulb with the branch given.
double humidity_from_wet_bulb_over(double air_temp, double wet_bulb_temp, bool over_ice, double p);
// The dew point [degrees C] of air with vapour pressure e [Pa]: the Magnus form of
// humidity_from_dew_point turned round, with its constants.
double dew_point_from_vapour_pressure(double e);

}  // namespace quarn
