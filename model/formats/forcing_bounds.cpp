// The forcing columns' physical ranges.
#include "model/formats/forcing_bounds.h"

#include <cmath>

#include "model/formats/forcing_file.h"
#include "model/formats/general_number_text.h"
#include "model/formats/lake_parameters.h"

namespace quarn {
namespace {

// Maps forcing columns to shared range constants and tests a record's values against them.
// forcing_bound picks the constant from type and column; impossible_forcing_value walks the
// columns in file order and stops at the first value outside its range. Both ends of a range are
// allowed, and a constant's two texts become the reason reported for a value under or over it.
constexpr ForcingBound temperature{"C", -273.15, 100, "below absolute zero (-273.15 C)",
                                   "above 100 C, hotter than any air or water at a lake"};
constexpr ForcingBound radiation{"W/m2", -1e4, 1e4,
                                 "beyond -10000 W/m2, stronger than any radiation at the ground",
                                 "beyond 10000 W/m2, stronger than any radiation at the ground"};
constexpr ForcingBound wind{"m/s", 0, 100, "below 0 m/s (a wind speed is never negative)",
                            "above 100 m/s, stronger than any wind at a lake"};

}  // namespace

std::optional<ForcingBound> forcing_bound(int forcing_type, int column) {
    if (forcing_type == forcing_type_b) {
        switch (column) {
            case b_global:
            case b_net:
                return radiation;
            case b_air:
            case b_wet_bulb:
            case b_surface:
                return temperature;
            case b_wind:
                return wind;
            default:
                return std::nullopt;
        }
    }
    // Reached for every type number other than Type B's, so an unknown one is treated as Type A.
    switch (column) {
        case a_air:
        case a_dew_point:
            return temperature;
        case a_wind:
            return wind;
        default:
            return std::nullopt;
    }
}

std::optional<ImpossibleValue> impossible_forcing_value(const double* values, int forcing_type) {
    const int columns = forcing_column_count(forcing_type);
    for (int c = 0; c < columns; ++c) {
        const double v = values[c];
        // A NaN would fail both comparisons below and be reported with the upper reason, so it has
        // to leave here.
        if (!std::isfinite(v)) continue;
        const std::optional<ForcingBound> bound = forcing_bound(forcing_type, c);
        // A wind of -0.5 m/s fails the lower test and gets the "below" text; exactly 0 or 100
        // passes.
        if (!bound || (v >= bound->lowest && v <= bound->highest)) continue;
        ImpossibleValue bad;
        bad.column = c;
        bad.value = v;
        bad.found = general_number_text(v, 6) + " " + bound->unit;
        bad.why = v < bound->lowest ? bound->below : bound->above;
        return bad;
    }
    return std::nullopt;
}

}  // namespace quarn
