// Record reading of both forcing layouts and the derivation of the model's forcing quantities.
#include "model/forcing_file.h"

#include <algorithm>
#include <cmath>

#include "model/input_error.h"
#include "model/parameter_file.h"
#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

using physics::ice_presence_min;

constexpr double air_pressure = 100000;  // Pa, the forcing carries no pressure

// Rows stand in column order: forcing_column_name indexes them by column, and read_columns hands
// the table to the reader together with the values array, so a moved row needs the b_ indices
// moved with it.
constexpr RecordField type_b_fields[b_columns] = {
    {"step number", ValueKind::whole32},         {"global radiation", ValueKind::real64},
    {"net radiation", ValueKind::real64},        {"air temperature", ValueKind::real64},
    {"wet-bulb temperature", ValueKind::real64}, {"surface temperature", ValueKind::real64},
    {"wind speed", ValueKind::real64},
};
// Cloud cover is the one real32 column, matching the float that derive_radiation_forcing takes.
constexpr RecordField type_a_fields[a_columns] = {
    {"step number", ValueKind::whole32},    {"cloud cover", ValueKind::real32},
    {"air temperature", ValueKind::real64}, {"dew point", ValueKind::real64},
    {"wind speed", ValueKind::real64},
};

// Fills the fields that need no radiation: step, wind, pressure, temperatures, humidity and,
// for Type B, the measured radiation.
void apply_columns(const ForcingColumns& c, int forcing_type, ForcingRecord& r) {
    // Set first because both humidity formulas below take the pressure from the record.
    r.air_pressure = air_pressure;
    r.step_number = static_cast<int>(c.values[0]);
    if (forcing_type == forcing_type_b) {
        // Small negative readings count as no sunlight; the net radiation on the next line may be
        // negative and stays as read.
        r.global_radiation = std::max(c.values[b_global], 0.0);
        r.net_radiation = c.values[b_net];
        r.air_temp = c.values[b_air] + 273.15;
        r.wet_bulb_temp = c.values[b_wet_bulb] + 273.15;
        r.measured_surface_temp = c.values[b_surface] + 273.15;
        r.wind_speed = c.values[b_wind];
        // Needs the three kelvin temperatures and the pressure already stored in r.
        r.air_humidity = humidity_from_wet_bulb(r.air_temp, r.wet_bulb_temp,
                                                r.measured_surface_temp, r.air_pressure);
    } else {
        r.cloud_cover = static_cast<float>(c.values[a_cloud]);
        r.air_temp = c.values[a_air] + 273.15;
        // Stays in degrees Celsius, unlike the other temperatures, because humidity_from_dew_point
        // expects Celsius.
        r.dew_point = c.values[a_dew_point];
        r.wind_speed = c.values[a_wind];
        r.air_humidity = humidity_from_dew_point(r.dew_point, r.air_pressure);
    }
}

// Type B: the albedo follows the measured surface.
void finish_type_b(const LakeParameters& params, ForcingRecord& r) {
    // A surface at exactly 273.15 K still counts as water; only colder ones take the ice albedo.
    const double albedo =
        r.measured_surface_temp < 273.15 ? params.ice_albedo : params.water_albedo;
    // What remains of the net radiation after the absorbed solar part: with net 50, global 200 and
    // albedo 0.1 this is 50 - 180 = -130 W/m2.
    r.record_net_longwave = r.net_radiation - r.global_radiation * (1 - albedo);
}

// Type A: radiation derived with the emission of the modelled surface at emission_temp [K].
void finish_type_a(ForcingFile& file, const LakeParameters& params, double emission_temp,
                   bool ice_albedo, ForcingRecord& r) {
    // Each call advances the radiation clock by one record, so this must run exactly once per
    // record and in file order. Cloud cover and air temperature must already be in r, which is why
    // apply_columns comes first.
    const DerivedRadiation rad = derive_radiation_forcing(
        file.radiation_clock(), params, r.cloud_cover, r.air_temp, surface_emission(emission_temp));
    r.global_radiation = std::max(rad.global_radiation, 0.0);
    r.net_radiation = rad.net_radiation;
    const double albedo = ice_albedo ? params.ice_albedo : params.water_albedo;
    r.record_net_longwave = r.net_radiation - r.global_radiation * (1 - albedo);
}

// Reads the next record's columns or reports that the file ended before it.
void read_required(ForcingFile& file, ForcingColumns& columns) {
    // Turns the end of the file into an error, for callers that cannot go on without a record.
    // Both numbers name the missing item: after 10 good records the message speaks of record 11.
    if (!file.read_columns(columns)) {
        throw InputError({file.file_name(), file.lines_read() + 1},
                         "record " + std::to_string(file.records_read() + 1), "a forcing record",
                         "the end of the file");
    }
}

}  // namespace

// Any type other than forcing_type_b is treated as Type A, here and in the rest of the file.
int forcing_column_count(int forcing_type) {
    return forcing_type == forcing_type_b ? b_columns : a_columns;
}

const char* forcing_column_name(int forcing_type, int column) {
    if (column >= forcing_column_count(forcing_type)) return "";
    // The names are string literals, so their data is terminated.
    const RecordField* fields = forcing_type == forcing_type_b ? type_b_fields : type_a_fields;
    return fields[column].name.data();
}

// Takes the dew point in degrees Celsius and the pressure in Pa. At 0 C the exponent is 0, so the
// vapour pressure is 611 Pa; at 10 C it is about 1226 Pa.
double humidity_from_dew_point(double dew_point, double p) {
    // Magnus form with single-precision constants 17.62 and 243.12.
    const double e = 611 * std::exp(17.62f * dew_point / (dew_point + 243.12f));
    return specific_humidity(e, p);
}

// Works in three steps: saturation at the wet-bulb temperature, the vapour pressure that follows
// from it and the two thermometers, then the same final conversion as for the dew point. All
// temperatures are in kelvin.
double humidity_from_wet_bulb(double air_temp, double wet_bulb_temp, double measured_surface_temp,
                              double p) {
    // Saturation at the wet-bulb temperature over ice when the measured surface is frozen
    // (the ice thickness passed only chooses the branch of the formula).
    const bool frozen = measured_surface_temp < 273.15;
    const double es = sat_vapour_pressure(wet_bulb_temp, frozen ? ice_presence_min : 0.0);
    const double e = wet_bulb_vapour_pressure(air_temp, wet_bulb_temp, es, p);
    return specific_humidity(e, p);
}

ForcingFile::ForcingFile(const std::string& file_name, int forcing_type)
    : reader_(file_name), forcing_type_(forcing_type) {
    // The count is fixed here for the life of the file and tells read_columns how many fields to
    // ask for.
    columns_.count = forcing_column_count(forcing_type);
}

bool ForcingFile::read_columns(ForcingColumns& columns) {
    const RecordField* fields = forcing_type_ == forcing_type_b ? type_b_fields : type_a_fields;
    // Returning before the counter and the copy leaves records_read_ and the caller's columns
    // unchanged when no record is left.
    if (!reader_.read_record(fields, columns_.count, columns_.values)) return false;
    ++records_read_;
    columns = columns_;
    return true;
}

ForcingFile open_forcing_file(const LakeParameters& params, Console& console) {
    // The name is shown before the file is opened, so the user has seen it even when opening
    // fails.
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
    return open_named_forcing_file(params);
}

std::string forcing_name_origin(const LakeParameters& params) {
    return ", named on " + std::string(parameter_file_name) + " line " +
           std::to_string(params.forcing_file_line);
}

ForcingFile open_named_forcing_file(const LakeParameters& params) {
    // Only InputError gets the note about where the name came from; other exceptions pass through
    // unchanged.
    try {
        return ForcingFile(params.forcing_file_name, params.forcing_type);
    } catch (const InputError& e) {
        // A "par.inf" shifted by a line shows here: the name is a value of another line.
        throw with_note(e, forcing_name_origin(params));
    }
}

// Reads record 1 and builds the starting lake state along with it. The order matters: the state
// may start from the record's temperatures, and Type A radiation in turn needs the surface
// temperature of that state.
FirstForcing read_first_forcing_record(ForcingFile& file, const LakeParameters& params) {
    FirstForcing first;
    ForcingColumns columns;
    read_required(file, columns);
    ForcingRecord& r = first.record;
    apply_columns(columns, params.forcing_type, r);

    LakeState& s = first.state;
    // Switch 0 starts from an ice-free lake mixed to the bottom at one temperature; any other
    // value takes the start from the parameters.
    if (params.initial_state_switch == 0) {
        // Type A has no measured surface temperature, so the air temperature stands in for it.
        s.mixed_layer_temp =
            params.forcing_type == forcing_type_b ? r.measured_surface_temp : r.air_temp;
        s.bottom_temp = s.mixed_layer_temp;
        s.shape_factor = 0.5;
        s.mixed_layer_depth = params.lake_depth;
        s.ice_thickness = 0;
        s.ice_surface_temp = 273.15;
    } else {
        s.mixed_layer_temp = params.initial_ml_temp;
        s.bottom_temp = params.initial_bottom_temp;
        s.shape_factor = params.initial_shape_factor;
        s.mixed_layer_depth = params.initial_ml_depth;
        s.ice_thickness = params.initial_ice_thickness;
        s.ice_surface_temp = params.initial_ice_temp;
    }

    if (params.forcing_type == forcing_type_b) {
        finish_type_b(params, r);
    } else {
        // Ice is judged by its thickness here, since the state is known; later records judge it by
        // the surface temperature alone.
        const bool ice = s.ice_thickness >= ice_presence_min;
        finish_type_a(file, params, ice ? s.ice_surface_temp : s.mixed_layer_temp, ice, r);
    }

    s.sediment_layer_depth = params.sediment_edge_depth;
    s.sediment_layer_temp = 278.13;
    const double T = s.mixed_layer_temp;
    // Mixed-layer temperature less the deficit of the water below it. With T = 283.15, bottom
    // 277.15, shape factor 0.5 and a mixed layer of 5 m in a 20 m lake: 283.15 - 0.5 * 0.75 * 6 =
    // 280.90 K. A fully mixed lake makes the middle factor 0 and gives T itself.
    s.mean_water_temp =
        T - s.shape_factor * (1 - s.mixed_layer_depth / params.lake_depth) * (T - s.bottom_temp);
    return first;
}

// Refills the caller's record in place, so fields belonging to the other layout keep their old
// values. surface_temp [K] matters only for Type A, where it sets both the long-wave emission and
// the choice of albedo.
void read_next_forcing_record(ForcingFile& file, const LakeParameters& params, double surface_temp,
                              ForcingRecord& record) {
    ForcingColumns columns;
    // Throws at the end of the file before record is touched.
    read_required(file, columns);
    apply_columns(columns, params.forcing_type, record);
    if (params.forcing_type == forcing_type_b) {
        finish_type_b(params, record);
    } else {
        finish_type_a(file, params, surface_temp, surface_temp < 273.15, record);
    }
}

}  // namespace quarn
