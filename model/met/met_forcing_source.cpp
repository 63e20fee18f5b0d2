// The meteorology forcing source.
#include "model/met/met_forcing_source.h"

#include <cmath>

#include "model/forcing_file.h"
#include "model/initial_state.h"
#include "model/input_error.h"
#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"

namespace quarn {
namespace {

using physics::freezing_temp;

constexpr double seconds_per_day = 86400;

double value(const MetTable& t, MetVariable v, long record) { return t.at(v, record); }

}  // namespace

double met_surface_albedo(const LakeDescription& lake, const LakeState& s) {
    if (s.ice_thickness >= physics::ice_presence_min &&
        s.snow_thickness >= physics::snow_presence_min) {
        return lake.snow_albedo;
    }
    return s.surface_temp < freezing_temp ? lake.ice_albedo : lake.water_albedo;
}

double met_snowfall_rate(const MetTable& t, long record, const MetRunOptions& options) {
    if (!options.snowfall) return 0;
    double depth_per_day = 0;  // m/day of water
    if (t.has(MetVariable::snow)) {
        depth_per_day = value(t, MetVariable::snow, record);
    } else if (t.has(MetVariable::rain) &&
               value(t, MetVariable::air_temp, record) <= options.snow_threshold_c) {
        depth_per_day = value(t, MetVariable::rain, record);
    }
    return depth_per_day * water_density_for_snowfall / seconds_per_day;
}

double met_specific_humidity(const MetTable& t, long record) {
    if (t.has(MetVariable::rel_hum)) {
        const double air = value(t, MetVariable::air_temp, record) + freezing_temp;
        const double e =
            value(t, MetVariable::rel_hum, record) / 100 * sat_vapour_pressure(air, 0.0);
        return specific_humidity(e, forcing_air_pressure);
    }
    return humidity_from_dew_point(value(t, MetVariable::dew_point, record), forcing_air_pressure);
}

double met_wet_bulb(double air_c, double humidity, double surface_c) {
    const double air = air_c + freezing_temp;
    const double surface = surface_c + freezing_temp;
    auto humidity_at = [&](double wet_bulb_c) {
        return humidity_from_wet_bulb(air, wet_bulb_c + freezing_temp, surface,
                                      forcing_air_pressure);
    };
    if (humidity_at(air_c) <= humidity) return air_c;
    // The reader's humidity rises with the wet-bulb temperature: halve the interval until
    // its ends are neighbouring doubles.
    double low = air_c - 80;
    double high = air_c;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        if (mid <= low || mid >= high) break;
        if (humidity_at(mid) < humidity) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return std::fabs(humidity_at(low) - humidity) <= std::fabs(humidity_at(high) - humidity) ? low
                                                                                             : high;
}

MetForcingSource::MetForcingSource(const MetTable& table, const LakeParameters& params,
                                   long first_record, MetRunOptions options)
    : table_(table), params_(params), options_(options), first_(first_record), next_(first_record) {
    const InputPlace whole{table.file_name, 0};
    if (first_record < 0 || first_record >= table.records()) {
        throw InputError(whole, "the first record of the run (" + std::to_string(first_record + 1) +
                                    ") is not in the file's " + std::to_string(table.records()) +
                                    " records");
    }
    if (table.records() > 1 && static_cast<double>(table.step) != params.time_step) {
        throw InputError(whole, "time step", std::to_string(params.time_step) + " s of the lake",
                         std::to_string(table.step) + " s between the file's records");
    }
    if (params.forcing_type == forcing_type_b && !table.has(MetVariable::longwave)) {
        throw InputError(whole, "a run with measured radiation needs a long-wave column");
    }
    if (params.forcing_type == forcing_type_a && !table.has(MetVariable::cloud_cover)) {
        throw InputError(whole, "a run with derived radiation needs a cloud cover column");
    }
}

int MetForcingSource::column_count() const { return forcing_column_count(params_.forcing_type); }

void MetForcingSource::make_columns(long index, const LakeState& state) {
    const MetTable& t = table_;
    const double air_c = value(t, MetVariable::air_temp, index);
    const double wind = value(t, MetVariable::wind_speed, index);
    columns_[0] = static_cast<double>(index - first_ + 1);
    if (params_.forcing_type == forcing_type_a) {
        columns_[a_cloud] = static_cast<float>(value(t, MetVariable::cloud_cover, index) * 10);
        columns_[a_air] = air_c;
        double dew_point;
        if (t.has(MetVariable::dew_point)) {
            dew_point = value(t, MetVariable::dew_point, index);
        } else {
            const double air = air_c + freezing_temp;
            dew_point = dew_point_from_vapour_pressure(value(t, MetVariable::rel_hum, index) / 100 *
                                                       sat_vapour_pressure(air, 0.0));
        }
        columns_[a_dew_point] = dew_point;
        columns_[a_wind] = wind;
        return;
    }
    const double surface_c = state.surface_temp - freezing_temp;
    // The surface as the reader will take it back from the column.
    const double surface = surface_c + freezing_temp;
    const double shortwave = value(t, MetVariable::shortwave, index);
    const double albedo = met_surface_albedo(params_, state);
    columns_[b_global] = shortwave;
    columns_[b_net] = shortwave * (1 - albedo) +
                      met_longwave_absorptivity * value(t, MetVariable::longwave, index) -
                      surface_emission(surface);
    columns_[b_air] = air_c;
    columns_[b_wet_bulb] = met_wet_bulb(air_c, met_specific_humidity(t, index), surface_c);
    columns_[b_surface] = surface_c;
    columns_[b_wind] = wind;
}

void MetForcingSource::complete(const LakeState& state, bool first, ForcingRecord& record) {
    record_from_columns(columns_, params_.forcing_type, record);
    const long index = next_ - 1;
    if (first) {
        LakeState initial = initial_lake_state(params_, record);
        const bool ice = initial.ice_thickness >= physics::ice_presence_min;
        complete_record_radiation(clock_, params_,
                                  ice ? initial.ice_surface_temp : initial.mixed_layer_temp, ice,
                                  1.0, record);
    } else {
        complete_record_radiation(clock_, params_, state.surface_temp,
                                  state.surface_temp < freezing_temp, 1.0, record);
    }
    if (params_.forcing_type == forcing_type_b &&
        state.ice_thickness >= physics::ice_presence_min &&
        state.snow_thickness >= physics::snow_presence_min) {
        // The net radiation holds the solar part absorbed by snow: its long-wave part is what
        // remains after the same solar part, not after that of bare ice.
        record.record_net_longwave =
            record.net_radiation - record.global_radiation * (1 - params_.snow_albedo);
    }
    record.snowfall_rate = met_snowfall_rate(table_, index, options_);
    had_snowfall_ = had_snowfall_ || record.snowfall_rate > 0;
}

void MetForcingSource::first(ForcingRecord& record, LakeState& initial) {
    const long index = next_++;
    // The initial state of a "lake mixed" start takes the air temperature for its surface, as
    // a start from derived radiation does; then the record is made with that surface.
    LakeState provisional;
    provisional.surface_temp = value(table_, MetVariable::air_temp, index) + freezing_temp;
    make_columns(index, provisional);
    record_from_columns(columns_, params_.forcing_type, record);
    const LakeState start = initial_lake_state(params_, record);
    make_columns(index, start);
    record_from_columns(columns_, params_.forcing_type, record);
    initial = initial_lake_state(params_, record);
    complete(initial, true, record);
}

void MetForcingSource::next(double surface_temp, ForcingRecord& record) {
    LakeState state;
    state.surface_temp = surface_temp;
    next_from_state(state, record);
}

void MetForcingSource::next_from_state(const LakeState& state, ForcingRecord& record) {
    if (next_ >= table_.records()) {
        throw InputError({table_.file_name, 0}, "record " + std::to_string(next_ + 1),
                         "a meteorology record", "the end of the file");
    }
    const long index = next_++;
    make_columns(index, state);
    complete(state, false, record);
}

RecordPlace MetForcingSource::last_place() const {
    const long index = next_ - 1;
    RecordPlace p;
    p.file = table_.file_name;
    p.record = index + 1;
    if (index >= 0 && index < table_.records())
        p.line = table_.lines[static_cast<std::size_t>(index)];
    return p;
}

}  // namespace quarn
