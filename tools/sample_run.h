// One lake for whole runs of 1qn on make_sample_forcing's output: its "par.inf" and the
// command that makes its forcing. The whole-run tests and the run benchmark share it, so they
// run the same lake.
#pragma once

#include <string>

namespace quarn::sample_run {

constexpr int steps_per_day = 48;  // make_sample_forcing's 30-minute records

// "par.inf" (CR LF lines) for a 15 m lake at 59.4 N, starting on 1 January from a cold,
// unfrozen column, reading `steps` records of the forcing file `forcing` of the given type
// code (1 = Type B, 2 = Type A) with records `step_minutes` apart.
inline std::string par_inf_text(long steps, const std::string& forcing, int type_code,
                                int step_minutes = 30) {
    const std::string lines[] = {std::to_string(steps - 1),
                                 "2",
                                 "59.42",
                                 "10",
                                 "2",
                                 "15",
                                 "5",
                                 "5000",
                                 "0.07",
                                 "0.6",
                                 "0.6",
                                 std::to_string(step_minutes),
                                 "0",
                                 "1",
                                 "277.15",
                                 "12",
                                 "5",
                                 "0.5",
                                 "1",
                                 forcing,
                                 "2",
                                 "1",
                                 std::to_string(type_code),
                                 "1",
                                 "0",
                                 "1.0",
                                 "0.0",
                                 "0.0",
                                 ""};
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The shell command that runs the generator `program` for `years` years of Type `type`
// ('A' or 'B') forcing written to `out`.
inline std::string make_forcing_command(const std::string& program, char type, int years,
                                        const std::string& out) {
    return "\"" + program + "\" --type " + type + " --years " + std::to_string(years) +
           " --out \"" + out + "\"";
}

}  // namespace quarn::sample_run
