// The result sinks.
#include "model/run/result_sink.h"

#include <algorithm>
#include <stdexcept>

#include "model/physics/physics_constants.h"
#include "model/run/ice_winters.h"

namespace quarn {

// Takes the steps of a run one by one and writes them to result files, keeps them in memory, folds
// them into a summary or passes them on to several sinks. A step pairs the state before it with
// the fluxes that drove it. ColumnSink stores both raw, and result_value converts them to the
// units and signs of the table in result_columns when a column is asked for. The order of that
// table ties names, indexes and the switch in result_value together. Steps must arrive in order
// from 0, because ColumnSink goes by position and SummarySink compares each line with the previous
// one.
ResultFileSink::ResultFileSink(const std::string& folder) : files_(folder) {}

void ResultFileSink::step(long long index, const LakeState& start, const StepFluxes& f) {
    files_.write_state_lines(index, start);
    // The fluxes go out with the signs of StepFluxes, sensible and latent positive into the air;
    // result_value is where the in-memory path flips them.
    files_.write_flux_line(index, f.net_longwave, f.sensible_heat_flux, f.latent_heat_flux,
                           f.surface_heat_flux, f.solar_in);
}

void ResultFileSink::close() {
    if (closed_) return;
    // Set before the files are closed, so that a later close() or finish() returns at once even if
    // this one throws.
    closed_ = true;
    files_.close();
}

ColumnSink::ColumnSink(long long expected_steps) {
    // Zero or a negative count reserves nothing, which also keeps a negative number from turning
    // into a huge unsigned size.
    if (expected_steps > 0) {
        states.reserve(static_cast<std::size_t>(expected_steps));
        fluxes.reserve(static_cast<std::size_t>(expected_steps));
    }
}

// The index is dropped: a step's position in the vectors stands for it. Both vectors grow
// together, and readers rely on their equal length.
void ColumnSink::step(long long, const LakeState& start, const StepFluxes& f) {
    states.push_back(start);
    fluxes.push_back(f);
}

// The position of a row is its column number, so a row moved or inserted here needs the same
// change in the switch of result_value.
const std::vector<ResultColumnInfo>& result_columns() {
    static const std::vector<ResultColumnInfo> columns{
        {"step", "step", "1", "result line: the state at the start of this step"},
        {"Surfmod", "surface_temp", "degrees_Celsius",
         "lake surface temperature (of the ice or snow under ice)"},
        {"Meanmod", "mean_temp", "degrees_Celsius", "mean water temperature"},
        {"Botmod", "bottom_temp", "degrees_Celsius", "water temperature at the bottom"},
        {"Temperature.Botsedmax", "sediment_temp", "degrees_Celsius",
         "temperature at the base of the upper sediment layer"},
        {"MixedLayer", "mixed_layer_temp", "degrees_Celsius", "mixed layer temperature"},
        {"Ice Tempr", "ice_surface_temp", "degrees_Celsius", "ice surface temperature"},
        {"Mixlayer", "mixed_layer_depth", "m", "mixed layer depth"},
        {"Ice", "ice_height", "m", "ice thickness"},
        {"Snow", "snow_height", "m", "snow thickness on the ice"},
        {"Depth.Botsedmax", "sediment_depth", "m",
         "depth of the upper sediment layer below the lake bottom"},
        {"LW Net", "longwave_net", "W m-2", "net long-wave radiation, positive into the lake"},
        {"Sensible", "sensible_heat_flux", "W m-2", "sensible heat flux, positive into the lake"},
        {"Latent", "latent_heat_flux", "W m-2", "latent heat flux, positive into the lake"},
        {"Total", "surface_heat_flux", "W m-2",
         "non-solar surface heat flux, positive into the lake"},
        {"SW Net", "shortwave_in", "W m-2", "incoming short-wave (global) radiation"}};
    return columns;
}

double result_value(int column, long long index, const LakeState& s, const StepFluxes& f) {
    // Temperatures in the state are on the absolute scale; subtracting the freezing point gives
    // degrees Celsius.
    constexpr double k = physics::freezing_temp;
    double v = 0;
    switch (column) {
        case 0:
            v = static_cast<double>(index + 1);
            break;
        case 1:
            v = s.surface_temp - k;
            break;
        case 2:
            v = s.mean_water_temp - k;
            break;
        case 3:
            v = s.bottom_temp - k;
            break;
        case 4:
            v = s.sediment_layer_temp - k;
            break;
        case 5:
            v = s.mixed_layer_temp - k;
            break;
        case 6:
            v = s.ice_surface_temp - k;
            break;
        case 7:
            v = s.mixed_layer_depth;
            break;
        case 8:
            v = s.ice_thickness;
            break;
        case 9:
            v = s.snow_thickness;
            break;
        case 10:
            v = s.sediment_layer_depth;
            break;
        case 11:
            v = f.net_longwave;
            break;
        case 12:
            // Negated because StepFluxes counts this flux positive into the air and the column
            // counts it positive into the lake: 20 W/m2 leaving the lake reads -20.
            v = -f.sensible_heat_flux;
            break;
        case 13:
            v = -f.latent_heat_flux;
            break;
        case 14:
            v = f.surface_heat_flux;
            break;
        // Column 15, "SW Net", ends up here, as does any number without a case of its own.
        default:
            v = f.solar_in;
            break;
    }
    return v;
}

// The files' names, in the order of the table of columns.
const std::vector<std::string>& result_column_names() {
    // Built once, on the first call, from the table, so the names cannot drift from its order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const ResultColumnInfo& c : result_columns()) out.emplace_back(c.file_name);
        return out;
    }();
    return names;
}

int result_column_index(std::string_view name) {
    const auto& names = result_column_names();
    const auto& infos = result_columns();
    const auto at = std::find(names.begin(), names.end(), name);
    const auto alias = std::find_if(infos.begin(), infos.end(),
                                    [&](const ResultColumnInfo& c) { return c.name == name; });
    // Both spellings are searched, and a file name wins over a snake_case name. "Ice" and
    // "ice_height" both give 8.
    if (at == names.end() && alias == infos.end()) {
        throw std::invalid_argument("unknown result column \"" + std::string(name) + "\"");
    }
    return static_cast<int>(at != names.end() ? at - names.begin() : alias - infos.begin());
}

std::vector<double> result_column(const ColumnSink& sink, std::string_view name) {
    const int column = result_column_index(name);
    const std::size_t n = sink.states.size();
    std::vector<double> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = result_value(column, static_cast<long long>(i), sink.states[i], sink.fluxes[i]);
    }
    return out;
}

void write_result_files(const ColumnSink& sink, const std::string& folder) {
    ResultFileSink files(folder);
    for (std::size_t i = 0; i < sink.states.size(); ++i) {
        files.step(static_cast<long long>(i), sink.states[i], sink.fluxes[i]);
    }
    // Closing here rather than leaving it to the destructor lets a failed close reach the caller
    // as an exception.
    files.finish();
}

void SummarySink::step(long long index, const LakeState& start, const StepFluxes&) {
    const long long line = index + 1;
    const double surface_c = start.surface_temp - physics::freezing_temp;
    const bool ice = start.ice_thickness >= physics::ice_presence_min;
    // The first line always sets the maximum; otherwise a run that stays at -3 degrees would
    // report the initial 0.
    if (s_.steps == 0 || surface_c > s_.max_surface_temp_c) s_.max_surface_temp_c = surface_c;
    surface_sum_ += surface_c;
    depth_sum_ += start.mixed_layer_depth;
    if (ice && !under_ice_) {
        IceSeason season;
        season.on_step = s_.steps == 0 ? -1 : line;
        s_.seasons.push_back(season);
    } else if (!ice && under_ice_) {
        s_.seasons.back().off_step = line;
    }
    if (ice) {
        // There is a last season here, since one was added on the line where the ice appeared.
        IceSeason& season = s_.seasons.back();
        season.max_ice_thickness_m = std::max(season.max_ice_thickness_m, start.ice_thickness);
        s_.max_ice_thickness_m = std::max(s_.max_ice_thickness_m, start.ice_thickness);
    }
    under_ice_ = ice;
    const double difference = start.mixed_layer_temp - start.bottom_temp;
    const bool stratified = difference >= stratification_min_difference_k;
    // Spells of stratification follow the same scheme as the ice seasons, with the
    // top-minus-bottom difference against its threshold as the test.
    if (stratified && !stratified_) {
        StratifiedPeriod spell;
        spell.start_step = s_.steps == 0 ? -1 : line;
        s_.stratified_spells.push_back(spell);
    } else if (!stratified && stratified_) {
        s_.stratified_spells.back().end_step = line;
    }
    if (stratified) {
        StratifiedPeriod& spell = s_.stratified_spells.back();
        spell.max_difference_c = std::max(spell.max_difference_c, difference);
    }
    stratified_ = stratified;
    // Counted last, because the tests for the first line above need steps to be still 0 there.
    ++s_.steps;
}

RunSummary SummarySink::summary() const {
    // Works on a copy, so it can be called in mid-run and the sums go on undisturbed. With no
    // steps the means stay 0 instead of dividing by zero.
    RunSummary r = s_;
    if (r.steps > 0) {
        r.mean_surface_temp_c = surface_sum_ / static_cast<double>(r.steps);
        r.mean_mixed_layer_depth_m = depth_sum_ / static_cast<double>(r.steps);
    }
    return r;
}

void TeeSink::step(long long index, const LakeState& start, const StepFluxes& fluxes) {
    // An exception from one sink ends the loop, so the sinks after it do not get this step.
    for (ResultSink* s : sinks_) s->step(index, start, fluxes);
}

void TeeSink::finish() {
    for (ResultSink* s : sinks_) s->finish();
}

}  // namespace quarn
