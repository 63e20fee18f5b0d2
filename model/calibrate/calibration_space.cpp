// The calibratable names and their ranges.
#include "model/calibrate/calibration_space.h"

#include <cstdio>
#include <cstdlib>

#include "model/formats/parameter_set.h"
#include "model/formats/physics_option_table.h"
#include "model/support/number_format.h"

namespace quarn {

// Gathers the names a calibration may vary into one table, built on the first call from three
// fixed forcing adjustments, the calibratable lines of "par.inf" and the numeric physics options.
// Lookup by name and the list for messages both walk that table, so they follow its order. The
// value helpers do not read it: one rounds a number through its text form, the other words a
// switch value.
const std::vector<CalibratableParameter>& calibratable_parameters() {
    using T = CalibratedTarget;
    // Built once and const afterwards, so the pointers find_calibratable returns into it stay
    // valid.
    static const std::vector<CalibratableParameter> table = [] {
        std::vector<CalibratableParameter> t = {
            {"wind_factor", T::forcing, 0, 10, "-"},
            {"shortwave_factor", T::forcing, 0, 10, "-"},
            {"air_temperature_offset", T::forcing, -30, 30, "K"},
        };
        // The lines of "par.inf" a calibration may vary, with their calibration ranges, in
        // line order: the numbers first, then the switch and the code that take a few values.
        for (const ParameterInfo& line : parameter_table())
            if (line.calibratable() && line.kind == ParameterKind::number)
                t.push_back({line.name, T::lake, line.calibration.lowest, line.calibration.highest,
                             *line.unit ? line.unit : "-"});
        // A second pass over the same lines keeps every choice behind all the numbers.
        for (const ParameterInfo& line : parameter_table())
            if (line.calibratable() && line.kind != ParameterKind::number)
                t.push_back({line.name, T::choice, line.calibration.lowest,
                             line.calibration.highest,
                             line.kind == ParameterKind::switch_value ? "on/off" : "code"});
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

// Goes through text and back, so 0.12345678 becomes 0.123457. Rounding can step past a range's
// end, which is why SearchSpace::values clamps after it.
double quantised(double value) {
    const std::string text = significant_number_text(value, 6);
    return std::strtod(text.c_str(), nullptr);
}

const char* switch_text(const CalibratableParameter& info, double value) {
    // The target is tested first, so parameter_info is asked only about names that came from
    // parameter_table().
    if (info.target != CalibratedTarget::choice ||
        parameter_info(info.name).kind != ParameterKind::switch_value) {
        return nullptr;
    }
    // Any nonzero value reads as "on".
    return value != 0 ? "on" : "off";
}

}  // namespace quarn
