// What the benches of a year's run in memory share: their command line
// ([--repeat N] [--type A|B] [--forcing FILE]), the forcing it names and the lake they run.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/formats/forcing_table.h"
#include "model/formats/parameter_set.h"
#include "realistic_forcing.h"

namespace quarn::bench {

struct YearBenchArguments {
    int repeat = 30;
    int type = forcing_type_b;
    std::string forcing_path;  // empty: the generated year
};

inline YearBenchArguments year_bench_arguments(int argc, char** argv) {
    YearBenchArguments a;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--repeat")) a.repeat = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--type")) a.type = forcing_type_from_name(argv[i + 1]);
        if (!std::strcmp(argv[i], "--forcing")) a.forcing_path = argv[i + 1];
    }
    return a;
}

// The forcing file given, else a generated hourly year.
inline ForcingTable year_bench_forcing(const YearBenchArguments& a) {
    return a.forcing_path.empty() ? realistic_forcing(a.type, 8760)
                                  : read_forcing_table(a.forcing_path, a.type);
}

// The front end's defaults, then a lake like Lake Mendota, for `records` hourly records.
inline ParameterSet mendota_like_lake(int forcing_type, long records,
                                      const std::string& forcing_file) {
    ParameterSet s;
    s.step_count = static_cast<double>(records - 1);
    s.latitude = 43.1;
    s.lake_depth = 25;
    s.time_step_minutes = 60;
    s.initial_profile = 1;
    s.initial_ml_depth = 25;
    s.initial_bottom_temp_k = 275.65;
    s.initial_ml_temp_c = 1.5;
    s.forcing_type = forcing_type;
    s.forcing_file = forcing_file;
    return s;
}

}  // namespace quarn::bench
