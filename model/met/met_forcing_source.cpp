// The meteorology forcing source.
#include "model/met/met_forcing_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/formats/forcing_file.h"
#include "model/formats/initial_state.h"
#include "model/physics/moist_air.h"
#include "model/physics/physics_constants.h"
#include "model/support/input_error.h"
#include "model/support/thread_pool.h"

namespace quarn {
namespace {

using physics::freezing_temp;

// Makes classic forcing columns out of meteorology records and the lake's current surface, then
// lets the classic conversion turn them into the record the lake step uses. A call to first or
// next_from_state moves next_ on, fetches the record from the table or the stream, fills columns_
// and completes the record's radiation and snowfall. The free functions above and between these
// methods hold the physics of single columns and can be used without a source. Records are taken
// in rising order, since a stream cannot go back, and first must come before the other calls.
constexpr double seconds_per_day = 86400;

}  // namespace

double met_surface_albedo(const LakeDescription& lake, const LakeState& s) {
    if (s.ice_thickness >= physics::ice_presence_min &&
        s.snow_thickness >= physics::snow_presence_min) {
        return lake.snow_albedo;
    }
    // Ice without enough snow is judged by temperature alone, so ice whose surface has reached
    // freezing_temp takes the water albedo.
    return s.surface_temp < freezing_temp ? lake.ice_albedo : lake.water_albedo;
}

double met_snowfall_rate(const MetRecord& r, const MetRunOptions& options) {
    if (!options.snowfall) return 0;
    double depth_per_day = 0;  // m/day of water
    // A Snow column settles the matter even when its value is 0: rain is not looked at then,
    // however cold the air.
    if (r.has(MetVariable::snow)) {
        depth_per_day = r.at(MetVariable::snow);
    } else if (r.has(MetVariable::rain) &&
               r.at(MetVariable::air_temp) <= options.snow_threshold_c) {
        depth_per_day = r.at(MetVariable::rain);
    }
    // For example, 0.00864 m/day times 1000 kg/m3 over 86400 s is 0.0001 kg/(m2 s).
    return depth_per_day * water_density_for_snowfall / seconds_per_day;
}

double met_snowfall_rate(const MetTable& t, long record, const MetRunOptions& options) {
    return met_snowfall_rate(t.record(record), options);
}

namespace {

// The vapour pressure [Pa] of a record with relative humidity: RH/100 of saturation over
// water at the air temperature.
double vapour_pressure_from_humidity(const MetRecord& r) {
    const double air = r.at(MetVariable::air_temp) + freezing_temp;
    return r.at(MetVariable::rel_hum) / 100 * sat_vapour_pressure(air, 0.0);
}

}  // namespace

double met_specific_humidity(const MetRecord& r) {
    if (r.has(MetVariable::rel_hum)) {
        return specific_humidity(vapour_pressure_from_humidity(r), forcing_air_pressure);
    }
    return humidity_from_dew_point(r.at(MetVariable::dew_point), forcing_air_pressure);
}

double met_specific_humidity(const MetTable& t, long record) {
    return met_specific_humidity(t.record(record));
}

double met_wet_bulb(double air_c, double humidity, double surface_c) {
    return met_wet_bulb_over(air_c, humidity, wet_bulb_over_ice(surface_c + freezing_temp));
}

double met_wet_bulb_over(double air_c, double humidity, bool over_ice) {
    const double air = air_c + freezing_temp;
    auto humidity_at = [&](double wet_bulb_c) {
        return humidity_from_wet_bulb_over(air, wet_bulb_c + freezing_temp, over_ice,
                                           forcing_air_pressure);
    };
    if (humidity_at(air_c) <= humidity) return air_c;
    // The reader's humidity rises with the wet-bulb temperature: halve the interval until
    // its ends are neighbouring doubles.
    double low = air_c - 80;
    double high = air_c;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        // A midpoint that rounds to one of the ends means that no double lies between them. The
        // count of 200 is a bound on the loop, not the expected number of halvings.
        if (mid <= low || mid >= high) break;
        // The upper end keeps a humidity at or above the wanted one throughout; the test before
        // the loop made that true for air_c.
        if (humidity_at(mid) < humidity) {
            low = mid;
        } else {
            high = mid;
        }
    }
    // Neither neighbour need hit the humidity exactly, so the closer one is returned, and the
    // lower one when both are equally close.
    return std::fabs(humidity_at(low) - humidity) <= std::fabs(humidity_at(high) - humidity) ? low
                                                                                             : high;
}

MetForcingSource::MetForcingSource(const MetTable& table, const LakeParameters& params,
                                   long first_record, MetRunOptions options)
    : table_(&table),
      shape_(table.shape()),
      params_(params),
      options_(options),
      first_(first_record),
      next_(first_record) {
    check_shape();
}

MetForcingSource::MetForcingSource(MetStream& stream, const LakeParameters& params,
                                   long first_record, MetRunOptions options)
    : stream_(&stream),
      shape_(stream.shape()),
      params_(params),
      options_(options),
      first_(first_record),
      next_(first_record) {
    check_shape();
}

void MetForcingSource::check_shape() const {
    const MetShape& table = shape_;
    const long first_record = first_;
    const InputPlace whole{table.file_name, 0};
    // Indices count from 0 and the message counts from 1, so index 3 is reported as record 4.
    if (first_record < 0 || first_record >= table.records()) {
        throw InputError(whole, "the first record of the run (" + std::to_string(first_record + 1) +
                                    ") is not in the file's " + std::to_string(table.records()) +
                                    " records");
    }
    // A single record has no neighbour to give a step, so there is nothing to compare with the
    // lake's time step.
    if (table.records() > 1 && static_cast<double>(table.step) != params_.time_step) {
        throw InputError(whole, "time step", std::to_string(params_.time_step) + " s of the lake",
                         std::to_string(table.step) + " s between the file's records");
    }
    if (params_.forcing_type == forcing_type_b && !table.has(MetVariable::longwave)) {
        throw InputError(whole, "a run with measured radiation needs a long-wave column");
    }
    if (params_.forcing_type == forcing_type_a && !table.has(MetVariable::cloud_cover)) {
        throw InputError(whole, "a run with derived radiation needs a cloud cover column");
    }
}

void MetForcingSource::fetch(long index) {
    // One record is asked for several times while it is being made. Without this return the second
    // request would find the stream already past it and leave the index unsupported by a fresh
    // read.
    if (index == current_index_) return;
    if (table_ != nullptr) {
        current_ = table_->record(index);
    } else {
        // Records before the wanted one are read and overwritten, which is how a stream skips to
        // the run's start: for index 3 on an unread stream, four records are taken and the fourth
        // stays in current_.
        while (streamed_ <= index) {
            if (!stream_->next(current_)) {
                throw InputError({shape_.file_name, 0}, "record " + std::to_string(streamed_ + 1),
                                 "a meteorology record", "the end of the file");
            }
            ++streamed_;
        }
    }
    current_index_ = index;
}

MetWetBulbs met_wet_bulbs(const MetTable& table, int threads) {
    MetWetBulbs w;
    w.from = &table;
    const long n = table.records();
    w.over_water.resize(static_cast<std::size_t>(n));
    w.over_ice.resize(static_cast<std::size_t>(n));
    constexpr long block = 256;
    // The block count is rounded up: 600 records give (600 + 255) / 256 = 3 blocks, the last
    // covering 512 to 599. Blocks do not overlap and the vectors already have their full size, so
    // the threads write to separate elements and need no lock.
    run_on_threads((n + block - 1) / block, threads, [&](long b) {
        for (long i = b * block; i < std::min(n, (b + 1) * block); ++i) {
            const MetRecord r = table.record(i);
            const double air_c = r.at(MetVariable::air_temp);
            const double q = met_specific_humidity(r);
            const std::size_t k = static_cast<std::size_t>(i);
            w.over_water[k] = met_wet_bulb_over(air_c, q, false);
            w.over_ice[k] = met_wet_bulb_over(air_c, q, true);
        }
    });
    return w;
}

bool met_wet_bulbs_hold(const MetWetBulbs& w, const MetTable& table) {
    if (w.from == nullptr) return false;
    // The same address is taken as the same contents, so a table changed in place after the wet
    // bulbs were worked out must have them worked out again.
    if (w.from == &table) return true;
    for (const MetVariable v :
         {MetVariable::air_temp, MetVariable::rel_hum, MetVariable::dew_point}) {
        const std::vector<double>& a = w.from->values[static_cast<int>(v)];
        const std::vector<double>& b = table.values[static_cast<int>(v)];
        if (a.size() != b.size()) return false;
        // Comparing bytes treats a NaN as equal to the same NaN and 0.0 as different from -0.0.
        // Empty columns are passed over because their data pointer may be null.
        if (!a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) != 0) {
            return false;
        }
    }
    return true;
}

int MetForcingSource::column_count() const { return forcing_column_count(params_.forcing_type); }

void MetForcingSource::make_columns(long index, const LakeState& state) {
    fetch(index);
    const MetRecord& r = current_;
    const double air_c = r.at(MetVariable::air_temp);
    const double wind = r.at(MetVariable::wind_speed);
    // Numbered from 1 within the run, not within the file.
    columns_[0] = static_cast<double>(index - first_ + 1);
    if (params_.forcing_type == forcing_type_a) {
        // A fraction becomes tenths in single precision, so 0.5 is stored as 5. The recorded
        // column holds this rounded value, the same one the record is made from.
        columns_[a_cloud] = static_cast<float>(r.at(MetVariable::cloud_cover) * 10);
        columns_[a_air] = air_c;
        double dew_point;
        // A measured dew point comes first here, whereas met_specific_humidity prefers the
        // relative humidity when a record has both.
        if (r.has(MetVariable::dew_point)) {
            dew_point = r.at(MetVariable::dew_point);
        } else {
            dew_point = dew_point_from_vapour_pressure(vapour_pressure_from_humidity(r));
        }
        columns_[a_dew_point] = dew_point;
        columns_[a_wind] = wind;
        // These columns do not depend on the lake, so the state passed in has no effect on this
        // type.
        return;
    }
    const double surface_c = state.surface_temp - freezing_temp;
    // The surface as the reader will take it back from the column.
    const double surface = surface_c + freezing_temp;
    const double shortwave = r.at(MetVariable::shortwave);
    const double albedo = met_surface_albedo(params_, state);
    columns_[b_global] = shortwave;
    // Absorbed short-wave plus absorbed long-wave minus the surface's own emission. With 500 W/m2
    // short-wave and an albedo of 0.1, the first term is 450.
    columns_[b_net] = shortwave * (1 - albedo) +
                      met_longwave_absorptivity * r.at(MetVariable::longwave) -
                      surface_emission(surface);
    columns_[b_air] = air_c;
    const bool over_ice = wet_bulb_over_ice(surface);
    if (wet_bulbs_ != nullptr) {
        const std::vector<double>& kept = over_ice ? wet_bulbs_->over_ice : wet_bulbs_->over_water;
        // The kept columns are indexed by the table's record, not by the run's, so a run that
        // starts late still finds its own values.
        columns_[b_wet_bulb] = kept[static_cast<std::size_t>(index)];
    } else {
        columns_[b_wet_bulb] = met_wet_bulb_over(air_c, met_specific_humidity(r), over_ice);
    }
    columns_[b_surface] = surface_c;
    columns_[b_wind] = wind;
}

void MetForcingSource::complete(const LakeState& state, bool first, ForcingRecord& record) {
    record_from_columns(columns_, params_.forcing_type, record);
    // The callers have already moved next_ on, so the record in hand is the one before it.
    const long index = next_ - 1;
    // At the start the surface is chosen by whether the initial state has ice, because the initial
    // temperatures are what is known; later records go by the modelled surface temperature.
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
    fetch(index);
    record.snowfall_rate = met_snowfall_rate(current_, options_);
    had_snowfall_ = had_snowfall_ || record.snowfall_rate > 0;
}

void MetForcingSource::first(ForcingRecord& record, LakeState& initial) {
    const long index = next_++;
    // The initial state of a "lake mixed" start takes the air temperature for its surface, as
    // a start from derived radiation does; then the record is made with that surface.
    LakeState provisional;
    fetch(index);
    provisional.surface_temp = current_.at(MetVariable::air_temp) + freezing_temp;
    make_columns(index, provisional);
    record_from_columns(columns_, params_.forcing_type, record);
    // The state found from the air temperature supplies a surface, and the columns are then made
    // again with it, since albedo, emission and wet bulb depend on that surface. The state handed
    // out is taken from this second record, so the lake and its first record match.
    const LakeState start = initial_lake_state(params_, record);
    make_columns(index, start);
    record_from_columns(columns_, params_.forcing_type, record);
    initial = initial_lake_state(params_, record);
    complete(initial, true, record);
}

void MetForcingSource::next(double surface_temp, ForcingRecord& record) {
    LakeState state;
    // The ice and snow thicknesses keep LakeState's defaults here; a caller that wants the lake's
    // snow to count must use next_from_state.
    state.surface_temp = surface_temp;
    next_from_state(state, record);
}

void MetForcingSource::next_from_state(const LakeState& state, ForcingRecord& record) {
    // Tested before next_ moves, so a call past the end leaves the position as it was.
    if (next_ >= shape_.records()) {
        throw InputError({shape_.file_name, 0}, "record " + std::to_string(next_ + 1),
                         "a meteorology record", "the end of the file");
    }
    const long index = next_++;
    make_columns(index, state);
    complete(state, false, record);
}

RecordPlace MetForcingSource::last_place() const {
    const long index = next_ - 1;
    RecordPlace p;
    p.file = shape_.file_name;
    p.record = index + 1;
    // Before the first record both indices are -1, hence the test for 0. The line is given only
    // when current_ holds this very record.
    if (index >= 0 && index == current_index_) p.line = current_.line;
    return p;
}

}  // namespace quarn
