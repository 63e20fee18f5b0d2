// The calibratable names and their ranges.
#include "model/calibrate/calibration_space.h"

#include <cstdio>
#include <cstdlib>

#include "model/number_format.h"
#include "model/physics_option_table.h"

namespace quarn {

const std::vector<CalibratableParameter>& calibratable_parameters() {
    using T = CalibratedTarget;
    static const std::vector<CalibratableParameter> table = [] {
        std::vector<CalibratableParameter> t = {
            {"wind_factor", T::forcing, 0, 10, "-"},
            {"shortwave_factor", T::forcing, 0, 10, "-"},
            {"air_temperature_offset", T::forcing, -30, 30, "K"},
            {"latitude", T::lake, -90, 90, "degrees"},
            {"wind_height", T::lake, 0.01, 1000, "m"},
            {"temperature_height", T::lake, 0.01, 1000, "m"},
            {"lake_depth", T::lake, 0.1, 2000, "m"},
            {"sediment_depth", T::lake, 0.01, 100, "m"},
            {"fetch", T::lake, 1, 1e6, "m"},
            {"water_albedo", T::lake, 0, 1, "-"},
            {"ice_albedo", T::lake, 0, 1, "-"},
            {"snow_albedo", T::lake, 0, 1, "-"},
            {"initial_bottom_temp_k", T::lake, 250, 320, "K"},
            {"initial_ml_depth", T::lake, 0, 2000, "m"},
            {"initial_shape_factor", T::lake, 0.5, 0.8, "-"},
            {"initial_ml_temp_c", T::lake, -5, 45, "degrees C"},
            {"initial_ice_thickness", T::lake, 0, 3, "m"},
            {"initial_ice_temp_c", T::lake, -60, 0, "degrees C"},
            {"transparency", T::choice, 0, 2, "code"},
            {"sediments", T::choice, 0, 1, "on/off"},
        };
        // The coefficients of the physics options, with the options' own ranges.
        for (const PhysicsOptionInfo& o : physics_option_table())
            if (o.kind == PhysicsOptionKind::number)
                t.push_back({o.name, T::physics, o.lowest, o.highest, *o.unit ? o.unit : "-"});
        return t;
    }();
    return table;
}

const CalibratableParameter* find_calibratable(std::string_view name) {
    for (const CalibratableParameter& p : calibratable_parameters()) {
        if (name == p.name) return &p;
    }
    return nullptr;
}

std::string calibratable_names_text() {
    std::string text;
    for (const CalibratableParameter& p : calibratable_parameters()) {
        if (!text.empty()) text += ", ";
        text += p.name;
    }
    return text;
}

double quantised(double value) {
    const std::string text = significant_number_text(value, 6);
    return std::strtod(text.c_str(), nullptr);
}

const char* switch_text(const CalibratableParameter& info, double value) {
    if (std::string_view(info.name) != "sediments") return nullptr;
    return value != 0 ? "on" : "off";
}

}  // namespace quarn
