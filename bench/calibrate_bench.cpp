// The calibration of the Lake Mendota 2015 example (examples/mendota/calibrate.yaml) with its
// own objective (the whole-profile RMSE plus ice days): for five seeds of 2000 evaluations on
// all cores the time, the CPU seconds and share (CPU time over wall time times threads; the
// CPU seconds over the threads estimate the time on an idle machine), the best objective and
// the profile RMSE of both periods before and after, then the seeds' spread (largest over
// smallest objective, minus one); then 2000 on 8 threads, and the peak memory after a short
// and a long search (flat: evaluations are streamed to evaluations.csv, the band keeps
// envelopes only).
//
//   calibrate_bench [EXAMPLE_FOLDER]
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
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

// User plus system time of the process so far, in seconds.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double ice_off_days(const quarn::Evaluation& e) {
    return e.calibration[quarn::ScoreGroup::ice_off_days].bias;
}

struct Timed {
    quarn::CalibrationResult result;
    double cpu_share = 0;
    double cpu_s = 0;  // CPU time of the process during the calibration
};

Timed timed_calibration(const quarn::CalibrationConfig& config) {
    const double cpu_before = cpu_seconds();
    Timed t;
    t.result = quarn::calibrate(config, nullptr, nullptr);
    t.cpu_s = cpu_seconds() - cpu_before;
    t.cpu_share = t.cpu_s / (t.result.seconds * t.result.threads);
    return t;
}

void report(const char* label, const Timed& t) {
    using quarn::ScoreGroup;
    const quarn::CalibrationResult& r = t.result;
    std::printf(
        "%-20s %6ld evaluations in %6.3f s = %6.0f per second on %2d threads, CPU %.2f s (share "
        "%3.0f %%; %.3f s with a core to each thread), peak %ld MiB, objective %.4f\n",
        label, r.evaluations, r.seconds, r.evaluations / r.seconds, r.threads, t.cpu_s,
        100 * t.cpu_share, t.cpu_s / r.threads, status_kib("VmHWM:") / 1024, r.best.objective);
    std::printf(
        "  RMSE calibration / validation: surface %.2f -> %.2f / %.2f -> %.2f C, bottom "
        "%.2f -> %.2f / %.2f -> %.2f C; ice off %+.1f -> %+.1f days; %zu warnings\n"
        "  profile RMSE calibration / validation: %.3f -> %.3f / %.3f -> %.3f C\n",
        r.uncalibrated.calibration[ScoreGroup::surface].rmse,
        r.best.calibration[ScoreGroup::surface].rmse,
        r.uncalibrated.validation[ScoreGroup::surface].rmse,
        r.best.validation[ScoreGroup::surface].rmse,
        r.uncalibrated.calibration[ScoreGroup::bottom].rmse,
        r.best.calibration[ScoreGroup::bottom].rmse,
        r.uncalibrated.validation[ScoreGroup::bottom].rmse,
        r.best.validation[ScoreGroup::bottom].rmse, ice_off_days(r.uncalibrated),
        ice_off_days(r.best), r.warnings.size(),
        r.uncalibrated.calibration[ScoreGroup::profile].rmse,
        r.best.calibration[ScoreGroup::profile].rmse,
        r.uncalibrated.validation[ScoreGroup::profile].rmse,
        r.best.validation[ScoreGroup::profile].rmse);
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const fs::path example = argc > 1 ? fs::path(argv[1]) : fs::path(QUARN_EXAMPLE_DIR);
    try {
        quarn::CalibrationConfig config =
            quarn::read_calibration_config((example / "calibrate.yaml").string());
        std::printf("objective:");
        for (const quarn::ObjectiveWeight& w : config.objective) {
            std::printf(" %g x %s", w.weight, quarn::score_name_text(w.score).c_str());
        }
        std::printf("\n");
        const fs::path out = fs::temp_directory_path() / "quarn_calibrate_bench";
        config.output_folder = out.string();
        config.evaluations = 2000;
        config.threads = 0;
        double lowest = INFINITY, highest = -INFINITY, seconds = 0, cpu = 0;
        for (unsigned long seed = 1; seed <= 5; ++seed) {
            config.seed = seed;
            const Timed t = timed_calibration(config);
            report(("seed " + std::to_string(seed) + ", all cores").c_str(), t);
            lowest = std::min(lowest, t.result.best.objective);
            highest = std::max(highest, t.result.best.objective);
            seconds += t.result.seconds;
            cpu += t.cpu_s / t.result.threads;
        }
        std::printf(
            "five seeds: objectives %.4f to %.4f, spread %.2f %%, mean time %.3f s (%.3f s with a "
            "core to each thread)\n",
            lowest, highest, 100 * (highest / lowest - 1), seconds / 5, cpu / 5);
        config.seed = 1;
        struct Case {
            const char* label;
            long evaluations;
            int threads;
        };
        const Case cases[] = {
            {"8 threads, 2000", 2000, 8},
            {"all cores, 500", 500, 0},
            {"all cores, 20000", 20000, 0},
        };
        for (const Case& c : cases) {
            config.evaluations = c.evaluations;
            config.threads = c.threads;
            report(c.label, timed_calibration(config));
        }
        fs::remove_all(out);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calibrate_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
