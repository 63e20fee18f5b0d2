// One lake for whole runs of 1qn on make_sample_forcing's output: its "par.inf" and the
// command that makes its forcing. The whole-run tests and the run benchmark share it, so they
// run the same lake.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/formats/parameter_line.h"

namespace quarn::sample_run {

constexpr int steps_per_day = 48;  // make_sample_forcing's 30-minute records

// "par.inf" (CR LF lines) for a 15 m lake at 59.4 N, starting on 1 January from a cold,
// unfrozen column, reading `steps` records of the forcing file `forcing` of the given type
// code (1 = Type B, 2 = Type A) with records `step_minutes` apart: the front end's default
// file `defaults_file` (tests/data/par_front_end_defaults.inf) with the lake's own lines.
// Throws std::runtime_error when that file cannot be read.
inline std::string par_inf_text(long steps, const std::string& forcing, int type_code,
                                const std::string& defaults_file, int step_minutes = 30) {
    std::ifstream in(defaults_file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.size() < 28) throw std::runtime_error(defaults_file + ": fewer than 28 lines");
    lines.resize(28);
    using P = ParameterLine;
    const struct {
        P line;
        std::string text;
    } own_lines[] = {{P::step_count, std::to_string(steps - 1)},
                     {P::lake_depth, "15"},  // m
                     {P::time_step_minutes, std::to_string(step_minutes)},
                     {P::initial_profile, "1"},    // "Other"
                     {P::initial_ml_depth, "12"},  // m
                     {P::forcing_file, forcing},
                     {P::forcing_type, std::to_string(type_code)},
                     {P::initial_ml_temp_c, "1.0"},
                     {P::initial_ice_temp_c, "0.0"}};
    for (const auto& own : own_lines)
        lines[static_cast<std::size_t>(line_number(own.line) - 1)] = own.text;
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text + "\r\n";
}

// The shell command that runs the generator `program` for `years` years of Type `type`
// ('A' or 'B') forcing written to `out`.
inline std::string make_forcing_command(const std::string& program, char type, int years,
                                        const std::string& out) {
    return "\"" + program + "\" --type " + type + " --years " + std::to_string(years) +
           " --out \"" + out + "\"";
}

}  // namespace quarn::sample_run
