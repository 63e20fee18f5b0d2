// The forcing of one time step in model units.
#pragma once

namespace quarn {

// Every read replaces the fields its type fills; the others keep their values and are unused.
struct ForcingRecord {
    int step_number = 0;               // column 1, not used by the model
    double wind_speed = 0;             // m/s
    double air_temp = 0;               // K
    double air_pressure = 0;           // Pa, always 100000
    double air_humidity = 0;           // kg/kg, specific humidity
    double global_radiation = 0;       // W/m2, incoming solar, never negative
    double net_radiation = 0;          // W/m2, net all-wave
    double measured_surface_temp = 0;  // K (Type B)
    double wet_bulb_temp = 0;          // K (Type B)
    double dew_point = 0;              // degrees C (Type A)
    float cloud_cover = 0;             // tenths (Type A)
    double record_net_longwave = 0;    // W/m2: net_radiation - global_radiation * (1 - albedo)
    double snowfall_rate = 0;          // kg/(m2 s), water equivalent; the classic files carry none
};

}  // namespace quarn
