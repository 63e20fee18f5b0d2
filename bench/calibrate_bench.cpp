// The calibration of the Lake Mendota 2015 example (examples/mendota/calibrate.yaml):
// evaluations per second on all cores and on 8 threads, the scores before and after, the
// ice-off error, and the peak memory after a short and a long search (flat: evaluations
// are streamed to evaluations.csv).
//
//   calibrate_bench [EXAMPLE_FOLDER]
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/calibrate/calibration_config.h"
#include "model/calibrate/calibration_run.h"

namespace {

// A figure of /proc/self/status in KiB ("VmHWM:" the peak resident size); -1 if unreadable.
long status_kib(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    }
    return -1;
}

double ice_off_days(const quarn::Evaluation& e) {
    return e.calibration[quarn::ScoreGroup::ice_off_days].bias;
}

void report(const char* label, const quarn::CalibrationResult& r) {
    using quarn::ScoreGroup;
    std::printf(
        "%-22s %6ld evaluations in %6.2f s = %6.0f per second on %2d threads, peak %ld MiB\n",
        label, r.evaluations, r.seconds, r.evaluations / r.seconds, r.threads,
        status_kib("VmHWM:") / 1024);
    std::printf(
        "  surface RMSE calibration %.2f -> %.2f C, validation %.2f -> %.2f C; "
        "ice off %+.1f -> %+.1f days\n",
        r.uncalibrated.calibration[ScoreGroup::surface].rmse,
        r.best.calibration[ScoreGroup::surface].rmse,
        r.uncalibrated.validation[ScoreGroup::surface].rmse,
        r.best.validation[ScoreGroup::surface].rmse, ice_off_days(r.uncalibrated),
        ice_off_days(r.best));
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path example = argc > 1 ? fs::path(argv[1]) : fs::path(QUARN_EXAMPLE_DIR);
    try {
        quarn::CalibrationConfig config =
            quarn::read_calibration_config((example / "calibrate.yaml").string());
        const fs::path out = fs::temp_directory_path() / "quarn_calibrate_bench";
        struct Case {
            const char* label;
            long evaluations;
            int threads;
        };
        const Case cases[] = {
            {"all cores, 2000", 2000, 0},
            {"8 threads, 2000", 2000, 8},
            {"all cores, 500", 500, 0},
            {"all cores, 20000", 20000, 0},
        };
        for (const Case& c : cases) {
            config.evaluations = c.evaluations;
            config.threads = c.threads;
            config.output_folder = out.string();
            const quarn::CalibrationResult r = quarn::calibrate(config, nullptr, nullptr);
            report(c.label, r);
        }
        fs::remove_all(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calibrate_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
