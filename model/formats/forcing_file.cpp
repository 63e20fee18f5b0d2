// Record reading of both forcing layouts and the derivation of the model's forcing quantities.
#include "model/formats/forcing_file.h"

#include <algorithm>
#include <cmath>

#include "model/formats/initial_state.h"
#include "model/formats/parameter_file.h"
#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

using physics::ice_presence_min;

// Turns raw forcing columns into the model's forcing quantities. ForcingFile reads the columns,
// record_from_columns fills what needs no radiation, and complete_record_radiation then settles
// the radiation, which for Type A depends on the surface the model has reached. For the first
// record the initial lake state is built between these two steps; for later ones the caller
// supplies the surface temperature. The radiation clock belongs to the file and is shared by its
// records, so they must be completed once each and in file order.
constexpr double air_pressure = forcing_air_pressure;

// The order must match TypeBColumn: the enum values index both the values read with these fields
// and the names here.
constexpr RecordField type_b_fields[b_columns] = {
    {"step number", ValueKind::whole32},         {"global radiation", ValueKind::real64},
    {"net radiation", ValueKind::real64},        {"air temperature", ValueKind::real64},
    {"wet-bulb temperature", ValueKind::real64}, {"surface temperature", ValueKind::real64},
    {"wind speed", ValueKind::real64},
};
// The order must match TypeAColumn. Cloud cover is read as real32, so the cast to float in
// record_from_columns loses nothing.
constexpr RecordField type_a_fields[a_columns] = {
    {"step number", ValueKind::whole32},    {"cloud cover", ValueKind::real32},
    {"air temperature", ValueKind::real64}, {"dew point", ValueKind::real64},
    {"wind speed", ValueKind::real64},
};

}  // namespace

// Fills the fields that need no radiation: step, wind, pressure, temperatures, humidity and,
// for Type B, the measured radiation.
void record_from_columns(const double* values, int forcing_type, ForcingRecord& r) {
    r.air_pressure = air_pressure;
    r.step_number = static_cast<int>(values[0]);
    if (forcing_type == forcing_type_b) {
        // A negative reading is cut to 0 (-3 becomes 0), while the net radiation below keeps its
        // sign because it can be a loss.
        r.global_radiation = std::max(values[b_global], 0.0);
        r.net_radiation = values[b_net];
        r.air_temp = values[b_air] + physics::freezing_temp;
        r.wet_bulb_temp = values[b_wet_bulb] + physics::freezing_temp;
        r.measured_surface_temp = values[b_surface] + physics::freezing_temp;
        r.wind_speed = values[b_wind];
        // Uses the three temperatures just converted to K, so it has to come after them.
        r.air_humidity = humidity_from_wet_bulb(r.air_temp, r.wet_bulb_temp,
                                                r.measured_surface_temp, r.air_pressure);
    } else {
        r.cloud_cover = static_cast<float>(values[a_cloud]);
        r.air_temp = values[a_air] + physics::freezing_temp;
        r.dew_point = values[a_dew_point];
        r.wind_speed = values[a_wind];
        // The dew point stays in degrees C, the unit the Magnus form takes.
        r.air_humidity = humidity_from_dew_point(r.dew_point, r.air_pressure);
    }
}

// Must follow record_from_columns, whose cloud cover, temperatures and measured radiation it uses.
// The clock, emission_temp and ice_albedo matter to Type A alone; Type B has its radiation already
// and picks the albedo from the measured surface.
void complete_record_radiation(RadiationClock& clock, const LakeParameters& params,
                               double emission_temp, bool ice_albedo, double shortwave_factor,
                               ForcingRecord& r) {
    double albedo;
    if (params.forcing_type == forcing_type_b) {
        // Type B: the albedo follows the measured surface.
        albedo = r.measured_surface_temp < physics::freezing_temp ? params.ice_albedo
                                                                  : params.water_albedo;
    } else {
        // Type A: radiation derived with the emission of the modelled surface.
        const DerivedRadiation rad = derive_radiation_forcing(
            clock, params, r.cloud_cover, r.air_temp, surface_emission(emission_temp));
        r.global_radiation = std::max(rad.global_radiation, 0.0);
        r.net_radiation = rad.net_radiation;
        albedo = ice_albedo ? params.ice_albedo : params.water_albedo;
    }
    if (shortwave_factor != 1) scale_shortwave(r, shortwave_factor, albedo);
    // Net 100, global 200 and albedo 0.1 leave 100 - 180 = -80 W/m2. With a factor of 1.5 the net
    // is 190 and the global 300, and 190 - 270 is again -80.
    r.record_net_longwave = r.net_radiation - r.global_radiation * (1 - albedo);
}

void scale_shortwave(ForcingRecord& r, double factor, double albedo) {
    // The absorbed solar part of the net radiation follows the global radiation, so the
    // long-wave part the record carries stays as it was.
    r.net_radiation = r.net_radiation + (factor - 1) * r.global_radiation * (1 - albedo);
    // Has to come last, because the change of the net radiation is taken from the unscaled global
    // radiation.
    r.global_radiation = r.global_radiation * factor;
}

void read_required(ForcingFile& file, ForcingColumns& columns) {
    if (!file.read_columns(columns)) {
        // Points just past what was read: after 10 records the report names record 11 and the line
        // after the last one read.
        throw InputError({file.file_name(), file.lines_read() + 1},
                         "record " + std::to_string(file.records_read() + 1), "a forcing record",
                         "the end of the file");
    }
}

int forcing_column_count(int forcing_type) {
    return forcing_type == forcing_type_b ? b_columns : a_columns;
}

const char* forcing_column_name(int forcing_type, int column) {
    if (column >= forcing_column_count(forcing_type)) return "";
    // The names are string literals, so their data is terminated.
    const RecordField* fields = forcing_type == forcing_type_b ? type_b_fields : type_a_fields;
    return fields[column].name.data();
}

namespace {
// The Magnus form's constants, single precision as the classic files' dew points were made.
constexpr float magnus_b = 17.62f;
constexpr float magnus_c = 243.12f;  // degrees C
constexpr double magnus_e0 = 611;    // Pa
}  // namespace

// At a dew point of 0 the exponent is 0 and e is 611 Pa; at 10 degrees C it is 176.2 / 253.12 =
// 0.696 and e is about 1226 Pa.
double humidity_from_dew_point(double dew_point, double p) {
    const double e = magnus_e0 * std::exp(magnus_b * dew_point / (dew_point + magnus_c));
    return specific_humidity(e, p);
}

// With x = ln(e / e0), the Magnus form reads x * (t + c) = b * t, which gives t = c * x / (b - x).
// 1226 Pa gives x = 0.696 and so 10 degrees C again. e must be above 0 for the logarithm.
double dew_point_from_vapour_pressure(double e) {
    const double x = std::log(e / magnus_e0);
    return magnus_c * x / (magnus_b - x);
}

// The comparison is strict: a surface at exactly 273.15 K counts as unfrozen.
bool wet_bulb_over_ice(double measured_surface_temp) { return measured_surface_temp < 273.15; }

double humidity_from_wet_bulb_over(double air_temp, double wet_bulb_temp, bool over_ice, double p) {
    // Saturation at the wet-bulb temperature over ice when the measured surface is frozen
    // (the ice thickness passed only chooses the branch of the formula).
    const double es = sat_vapour_pressure(wet_bulb_temp, over_ice ? ice_presence_min : 0.0);
    const double e = wet_bulb_vapour_pressure(air_temp, wet_bulb_temp, es, p);
    return specific_humidity(e, p);
}

double humidity_from_wet_bulb(double air_temp, double wet_bulb_temp, double measured_surface_temp,
                              double p) {
    return humidity_from_wet_bulb_over(air_temp, wet_bulb_temp,
                                       wet_bulb_over_ice(measured_surface_temp), p);
}

ForcingFile::ForcingFile(const std::string& file_name, int forcing_type)
    : ForcingFile(file_name, forcing_type, "") {}

ForcingFile::ForcingFile(const std::string& file_name, int forcing_type,
                         const std::string& open_path)
    : reader_(file_name, open_path), forcing_type_(forcing_type) {
    // read_columns takes the number of fields to read from this count, so it must be set before
    // the first read.
    columns_.count = forcing_column_count(forcing_type);
}

bool ForcingFile::read_columns(ForcingColumns& columns) {
    const RecordField* fields = forcing_type_ == forcing_type_b ? type_b_fields : type_a_fields;
    // Reads into the member and hands out a copy, so values skipped by a slash come from the
    // preceding record whatever object the caller passes; in the first record they are the initial
    // zeros. At the end of the file the caller's columns stay untouched.
    if (!reader_.read_record(fields, columns_.count, columns_.values)) return false;
    ++records_read_;
    columns = columns_;
    return true;
}

ForcingFile open_forcing_file(const LakeParameters& params, Console& console,
                              const std::string& open_path) {
    // The name is shown before the file is opened, so the user sees it even when opening fails.
    if (params.pause_switch) {
        console.write_line("");
        console.write_line(" Meteorological data file name");
        console.write_line("");
        console.write_line("");
        console.write_line(" " + printable_text(params.forcing_file_name));
        console.write_line("");
        console.write_line("");
        console.write_line(" PRESS ANY KEY");
        console.write_line("");
        console.write_line("");
        console.pause("PAUSE 0 (press Enter to go on)");
    }
    return open_named_forcing_file(params, open_path);
}

std::string forcing_name_origin(const LakeParameters& params) {
    return ", named on " + std::string(parameter_file_name) + " line " +
           std::to_string(params.forcing_file_line);
}

ForcingFile open_named_forcing_file(const LakeParameters& params, const std::string& open_path) {
    try {
        return ForcingFile(params.forcing_file_name, params.forcing_type, open_path);
    } catch (const InputError& e) {
        // A "par.inf" shifted by a line shows here: the name is a value of another line.
        throw with_note(e, forcing_name_origin(params));
    }
}

FirstForcing read_first_forcing_record(ForcingFile& file, const LakeParameters& params) {
    FirstForcing first;
    ForcingColumns columns;
    read_required(file, columns);
    record_from_columns(columns.values, params.forcing_type, first.record);
    // The order matters: the state is built from the record, and the radiation below needs the
    // surface of that state. For Type A the record's radiation is therefore still 0 when the state
    // is made.
    first.state = initial_lake_state(params, first.record);
    const LakeState& s = first.state;
    // A thickness of exactly ice_presence_min counts as ice, which selects both the emitting
    // surface and the Type A albedo.
    const bool ice = s.ice_thickness >= ice_presence_min;
    complete_record_radiation(file.radiation_clock(), params,
                              ice ? s.ice_surface_temp : s.mixed_layer_temp, ice, 1, first.record);
    return first;
}

void read_next_forcing_record(ForcingFile& file, const LakeParameters& params, double surface_temp,
                              ForcingRecord& record) {
    ForcingColumns columns;
    read_required(file, columns);
    record_from_columns(columns.values, params.forcing_type, record);
    // Ice is judged here by temperature, not by thickness as for the first record; a surface at
    // exactly the freezing point takes the water albedo.
    complete_record_radiation(file.radiation_clock(), params, surface_temp,
                              surface_temp < physics::freezing_temp, 1, record);
}

}  // namespace quarn
