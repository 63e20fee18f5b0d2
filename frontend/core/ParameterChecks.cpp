// The values of the parameter boxes that no lake can have.
#include "frontend/core/ParameterChecks.h"

#include <vector>

#include "frontend/core/NumberText.h"

namespace quarn {
namespace {

// Absolute zero in degrees Celsius: an initial temperature must lie above it.
constexpr double kAbsoluteZeroC = -kKelvinOffset;

// The number of an as-typed box, or nothing when the text is no number.
std::optional<double> number_or_nothing(const QString& text) {
    try {
        return StrToFloat(text);
    } catch (const NumberTextError&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<ImpossibleValue> first_impossible_value(const ParameterBoxes& b) {
    struct Rule {
        ParLine line;
        const char* box;
        const QString* text;
        bool (*possible)(double value, double depth);
        QString expected;
    };
    const auto above_zero = [](double v, double) { return v > 0.0; };
    const auto albedo = [](double v, double) { return v >= 0.0 && v <= 1.0; };
    const auto above_absolute_zero = [](double v, double) { return v > kAbsoluteZeroC; };
    const auto ice_thickness = [](double v, double depth) { return v >= 0.0 && v < depth; };
    const QString height = QStringLiteral("a height above 0 m");
    const QString fraction = QStringLiteral("a value from 0 to 1");
    const QString temperature = QStringLiteral("a temperature above -273.15 C");
    std::vector<Rule> rules = {
        {ParLine::VaneHeight, "Vane height [m]", &b.vane_height, above_zero, height},
        {ParLine::TempHeight, "Temp. meas. height [m]", &b.temp_height, above_zero, height},
        {ParLine::Fetch, "Fetch [m]", &b.fetch, above_zero, QStringLiteral("a fetch above 0 m")},
        {ParLine::AlbedoWater, "Albedo water", &b.albedo_water, albedo, fraction},
        {ParLine::AlbedoIce, "Albedo ice", &b.albedo_ice, albedo, fraction},
        {ParLine::AlbedoSnow, "Albedo snow", &b.albedo_snow, albedo, fraction},
    };
    const bool initial_state_used = b.profile_index == 1;  // "Other"
    if (initial_state_used) {
        rules.push_back({ParLine::BottomTemp, "Initial bottom temp. [C]", &b.bottom_temp_c,
                         above_absolute_zero, temperature});
        rules.push_back(
            {ParLine::MlTemp, "Init ML temp.  [C]", &b.ml_temp, above_absolute_zero, temperature});
        rules.push_back({ParLine::IceDepth, "Initial ice depth [m]", &b.ice_depth, ice_thickness,
                         QStringLiteral("a thickness from 0 m to below the lake depth of %1 m")
                             .arg(b.depth.trimmed())});
        rules.push_back({ParLine::IceTemp, "Init ice temp.  [C]", &b.ice_temp, above_absolute_zero,
                         temperature});
    }
    const double depth = StrToFloat(b.depth);
    for (const Rule& rule : rules) {
        // Lines 26 to 28 are written as typed; the others convert or have stopped the run.
        const bool as_typed = rule.line >= ParLine::MlTemp;
        const std::optional<double> value = as_typed
                                                ? number_or_nothing(*rule.text)
                                                : std::optional<double>(StrToFloat(*rule.text));
        // A value that is not a number (NaN) fails every rule too.
        if (value && !rule.possible(*value, depth))
            return ImpossibleValue{rule.line, QString::fromLatin1(rule.box), *rule.text,
                                   rule.expected};
    }
    return std::nullopt;
}

QString impossible_value_message(const ImpossibleValue& v) {
    return QStringLiteral("%1: expected %2, found \"%3\"").arg(v.box, v.expected, v.found);
}

}  // namespace quarn
