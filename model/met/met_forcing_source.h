// The forcing of a run from meteorology records (MetTable): per step, the columns of a classic
// record are derived from the met values and the current modelled lake state, then read as
// the classic reader reads them, so a run and its export as a classic file agree bit for bit.
#pragma once

#include <vector>

#include "model/met/met_table.h"
#include "model/run/forcing_source.h"

namespace quarn {

struct MetRunOptions {
    bool snowfall = true;         // snow on the ice from the Snow column, else from Rain
    double snow_threshold_c = 0;  // Rain falls as snow at air temperatures at or below [C]
};

// The emissivity of the surface for downward long-wave: the physics' emission factor
// (surface_emission) is 0.99 times the Stefan-Boltzmann constant.
constexpr double met_longwave_absorptivity = 0.99;
constexpr double water_density_for_snowfall = 1000;  // kg/m3: water-equivalent depth to mass

// The albedo of the surface for the net-radiation column: snow albedo when snow lies on the
// ice (thickness at or above the physics' presence limits), else the classic readers' rule,
// ice albedo when the surface is below freezing and water albedo otherwise.
double met_surface_albedo(const LakeDescription& lake, const LakeState& state);

// The snowfall of a record [kg/(m2 s), water equivalent]: the Snow column when the table has
// one, else the rain when the air temperature is at or below the threshold; 0 when off.
double met_snowfall_rate(const MetTable& table, long record, const MetRunOptions& options);
double met_snowfall_rate(const MetRecord& record, const MetRunOptions& options);

// The wet-bulb temperature [C] that the Type B reader (humidity_from_wet_bulb at the records'
// pressure, the branch chosen by the surface temperature surface_c [C]) turns back into the
// specific humidity `humidity` [kg/kg] at air temperature air_c [C]; air_c when the air is
// saturated or more.
double met_wet_bulb(double air_c, double humidity, double surface_c);
// The same for the branch of the reader's formula (over ice: the surface is frozen), which is
// all that the surface temperature decides.
double met_wet_bulb_over(double air_c, double humidity, bool over_ice);

// The wet-bulb column of a table for both branches, worked out once for runs that take the
// same records many times (a calibration): the wet bulb is a search of some sixty steps per
// record, several times the lake's own step. Its values are met_wet_bulb's, to the bit.
struct MetWetBulbs {
    const MetTable* from = nullptr;            // the table they were worked out from
    std::vector<double> over_water, over_ice;  // degrees C, one per record of the table
};
// Worked out on `threads` threads; keeps a pointer to `table`, which must outlive them.
MetWetBulbs met_wet_bulbs(const MetTable& table, int threads);
// Whether the wet bulbs hold for `table`: its air temperatures and humidities are those of
// the table they were worked out from, bit for bit (as after adjusting only the wind or the
// short-wave radiation).
bool met_wet_bulbs_hold(const MetWetBulbs& wet_bulbs, const MetTable& table);

// The specific humidity [kg/kg] of a record at the records' pressure (forcing_air_pressure):
// from the relative humidity (vapour pressure RH/100 times sat_vapour_pressure over water at
// the air temperature), else from the dew point (humidity_from_dew_point).
double met_specific_humidity(const MetTable& table, long record);
double met_specific_humidity(const MetRecord& record);

// Records `first_record` .. of the table for a run with `params` (Type B: the columns global
// radiation = ShortWave, net radiation, air, wet-bulb and surface temperature, wind; Type A
// when the table's long-wave is replaced by cloud cover: cloud in tenths, air, dew point,
// wind). Keeps references to `table` and `params`: both must outlive it. Throws InputError
// when the parameters' time step is not the table's or the table lacks what the type needs.
class MetForcingSource final : public ForcingSource {
public:
    MetForcingSource(const MetTable& table, const LakeParameters& params, long first_record = 0,
                     MetRunOptions options = {});
    MetForcingSource(const MetTable&&, const LakeParameters&, long = 0,
                     MetRunOptions = {}) = delete;  // would dangle
    // The same records read from the file as the run goes (MetStream): memory stays flat in
    // the run's length. Keeps a reference to `stream`, which must outlive it and be unread.
    MetForcingSource(MetStream& stream, const LakeParameters& params, long first_record = 0,
                     MetRunOptions options = {});
    void first(ForcingRecord& record, LakeState& initial) override;
    void next(double surface_temp, ForcingRecord& record) override;
    void next_from_state(const LakeState& state, ForcingRecord& record) override;
    RecordPlace last_place() const override;

    // The classic columns of the record read last, as an export writes them.
    const double* last_columns() const { return columns_; }
    int column_count() const;
    // Whether any record read so far carried snowfall.
    bool had_snowfall() const { return had_snowfall_; }
    // Takes the wet bulbs from `wet_bulbs` (made from this source's table, or from a table
    // with the same air temperatures and humidities) instead of working them out; nothing
    // changes in the records. `wet_bulbs` must outlive the source.
    void use_wet_bulbs(const MetWetBulbs* wet_bulbs) { wet_bulbs_ = wet_bulbs; }

private:
    // Checks the shape of the records against the run (the constructors' errors).
    void check_shape() const;
    // Makes record `index` (not before the one made last) the current one.
    void fetch(long index);
    // The classic columns of record `index` with the surface in `state`.
    void make_columns(long index, const LakeState& state);
    // The record from the columns, completed as the classic sources complete theirs.
    void complete(const LakeState& state, bool first, ForcingRecord& record);

    const MetTable* table_ = nullptr;
    MetStream* stream_ = nullptr;
    MetShape shape_;  // of the table or the stream
    MetRecord current_;
    long current_index_ = -1;  // the record in current_
    long streamed_ = 0;        // records taken from the stream
    const LakeParameters& params_;
    MetRunOptions options_;
    long first_ = 0;  // index of the run's first record in the table
    long next_ = 0;   // index of the next record in the table
    double columns_[8] = {};
    RadiationClock clock_{};
    bool had_snowfall_ = false;
    const MetWetBulbs* wet_bulbs_ = nullptr;
};

}  // namespace quarn
