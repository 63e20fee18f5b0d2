// The values of the parameter boxes that no lake can have.
#include "frontend/core/ParameterChecks.h"

#include <vector>

#include "frontend/core/NumberText.h"
#include "model/formats/parameter_set.h"

namespace quarn {
namespace {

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
    // A box, the line it feeds (whose range and label are the table's) and what the front end
    // says a value below the range misses.
    struct Rule {
        ParLine line;
        const QString* text;
        QString expected;
    };
    const QString height = QStringLiteral("a height above 0 m");
    const QString fraction = QStringLiteral("a value from 0 to 1");
    const QString temperature = QStringLiteral("a temperature above -273.15 C");
    std::vector<Rule> rules = {
        {ParLine::wind_height, &b.vane_height, height},
        {ParLine::temperature_height, &b.temp_height, height},
        {ParLine::fetch, &b.fetch, QStringLiteral("a fetch above 0 m")},
        {ParLine::water_albedo, &b.albedo_water, fraction},
        {ParLine::ice_albedo, &b.albedo_ice, fraction},
        {ParLine::snow_albedo, &b.albedo_snow, fraction},
    };
    const bool initial_state_used = b.profile_index == 1;  // "Other"
    if (initial_state_used) {
        rules.push_back({ParLine::initial_bottom_temp_k, &b.bottom_temp_c, temperature});
        rules.push_back({ParLine::initial_ml_temp_c, &b.ml_temp, temperature});
        rules.push_back({ParLine::initial_ice_thickness, &b.ice_depth,
                         QStringLiteral("a thickness from 0 m to below the lake depth of %1 m")
                             .arg(b.depth.trimmed())});
        rules.push_back({ParLine::initial_ice_temp_c, &b.ice_temp, temperature});
    }
    const double depth = StrToFloat(b.depth);
    for (const Rule& rule : rules) {
        const ParameterInfo& info = parameter_info(rule.line);
        // Lines 26 to 28 are written as typed; the others convert or have stopped the run.
        const bool as_typed = rule.line >= ParLine::initial_ml_temp_c;
        const std::optional<double> value = as_typed
                                                ? number_or_nothing(*rule.text)
                                                : std::optional<double>(StrToFloat(*rule.text));
        if (!value) continue;
        // The box shows the bottom temperature in degrees C, the file holds kelvin.
        const double v =
            rule.line == ParLine::initial_bottom_temp_k ? *value + kKelvinOffset : *value;
        // The ice must lie within the water column (a rule of its own beside the range);
        // a value that is not a number (NaN) fails every rule too.
        const bool possible =
            rule.line == ParLine::initial_ice_thickness ? v >= 0.0 && v < depth : info.within(v);
        if (possible) continue;
        const bool above = v > info.highest || (info.below_highest && v == info.highest);
        const QString expected =
            above && info.expected_above != nullptr && rule.line != ParLine::initial_ice_thickness
                ? QString::fromLatin1(info.expected_above)
                : rule.expected;
        return ImpossibleValue{rule.line, QString::fromLatin1(info.label), *rule.text, expected};
    }
    return std::nullopt;
}

QString impossible_value_message(const ImpossibleValue& v) {
    return QStringLiteral("%1: expected %2, found \"%3\"").arg(v.box, v.expected, v.found);
}

}  // namespace quarn
