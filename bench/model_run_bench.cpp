// End-to-end speed of the model program: runs the real 1qn on ten years of 30-minute
// forcing (175,200 steps), Type A and Type B, file reading and writing included, and prints
// steps per second and the peak memory of the run; a one-year run beside it shows whether
// memory grows with the run length.
//
//   model_run_bench [--repeat N] [--folder DIR] [--program PATH]
//
// --program runs another build of 1qn (an older one, to compare) instead of the run folder's.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/child_run.h"
#include "tools/sample_run.h"

namespace {

namespace fs = std::filesystem;

using quarn::sample_run::steps_per_day;

using Measurement = bench::ChildMeasurement;

// Runs program in folder with stdin and stdout on /dev/null; wall time and peak RSS.
Measurement run_child(const fs::path& folder, const fs::path& program) {
    return bench::measure_child(program.string(), {}, {folder.string(), false});
}

bool make_forcing(char type, int years, const fs::path& out) {
    const std::string command = quarn::sample_run::make_forcing_command(QUARN_MAKE_SAMPLE_FORCING,
                                                                        type, years, out.string());
    return std::system(command.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 3;
    fs::path folder = fs::temp_directory_path() / ("quarn_model_bench_" + std::to_string(getpid()));
    fs::path source_program = fs::path(QUARN_RUN_DIR) / "1qn";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--folder") && i + 1 < argc) {
            folder = argv[++i];
        } else if (!std::strcmp(argv[i], "--program") && i + 1 < argc) {
            source_program = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: model_run_bench [--repeat N] [--folder DIR] [--program PATH]\n");
            return 2;
        }
    }
    fs::create_directories(folder);
    const fs::path program = folder / "1qn";
    fs::copy_file(source_program, program, fs::copy_options::overwrite_existing);

    std::printf("model_run_bench: %s end to end, best of %d runs, folder %s\n",
                source_program.c_str(), repeat, folder.c_str());
    std::printf("%-6s %6s %9s %9s %14s %10s\n", "type", "years", "steps", "seconds", "steps/s",
                "peak MiB");
    int failures = 0;
    for (const char type : {'A', 'B'}) {
        for (const int years : {1, 10}) {
            const std::string forcing =
                std::string("forcing_") + type + std::to_string(years) + ".txt";
            if (!make_forcing(type, years, folder / forcing)) {
                std::fprintf(stderr, "cannot make the forcing file %s\n", forcing.c_str());
                return 1;
            }
            const long steps = long(years) * 365 * steps_per_day;
            std::ofstream(folder / "par.inf", std::ios::binary) << quarn::sample_run::par_inf_text(
                steps, forcing, type == 'A' ? 2 : 1, QUARN_DEFAULT_PAR_FILE);
            Measurement best;
            best.seconds = 1e300;
            for (int r = 0; r < repeat; ++r) {
                const Measurement m = run_child(folder, program);
                if (m.status != 0) ++failures;
                if (m.seconds < best.seconds) best = m;
            }
            std::printf("%-6c %6d %9ld %9.3f %14.0f %10.1f%s\n", type, years, steps, best.seconds,
                        double(steps) / best.seconds, best.peak_kib / 1024.0,
                        best.status == 0 ? "" : "  (run failed)");
        }
    }
    fs::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
