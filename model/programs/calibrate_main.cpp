// quarn-calibrate CONFIG: calibrates a lake against observations as the YAML file describes.
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "model/calibrate/calibration_config.h"
#include "model/calibrate/calibration_progress.h"
#include "model/calibrate/calibration_run.h"
#include "model/support/input_error.h"
#include "model/support/program_arguments.h"
#include "model/support/standard_streams.h"

namespace {

// Set by Ctrl-C; the search reads it before every evaluation. A lock-free atomic may be
// written from a signal handler.
std::atomic<bool> stop_requested{false};
// A flag that needed a lock could hang the handler if the signal arrived while the lock was held,
// so such a platform is refused at compile time.
static_assert(std::atomic<bool>::is_always_lock_free);

// Does nothing but set the flag, since printing and file work are not allowed in a signal handler;
// main reports the stop once calibrate has returned.
extern "C" void on_interrupt(int) { stop_requested.store(true); }

// The shell convention for a program ended by a signal: 128 plus SIGINT, which is 2.
constexpr int exit_stopped = 130;

// The scores with both periods side by side, the validation period first where there is one.
void print_scores(const quarn::CalibrationResult& r, const quarn::CalibrationConfig& c) {
    // Each entry is true for the validation period; headings and rows walk the same list, so their
    // columns stay in step.
    std::vector<bool> periods = {false};
    if (c.has_validation) periods = {true, false};
    std::printf("%-18s", "");
    for (bool v : periods) {
        // The width 44 is that of the block under it: five fields of 8 and four spaces between
        // them.
        std::printf(" | %-44s", v ? "validation period" : "calibration period");
    }
    std::printf("\n%-18s", "group");
    for (std::size_t k = 0; k < periods.size(); ++k) {
        std::printf(" | %8s %8s %8s %8s %8s", "before", "after", "bias", "n before", "n after");
    }
    std::printf("\n");
    for (quarn::ScoreGroup g : r.groups) {
        std::printf("%-18s", quarn::score_group_name(g));
        for (bool v : periods) {
            const quarn::Scores& before =
                (v ? r.uncalibrated.validation : r.uncalibrated.calibration)[g];
            // Its numbers are shown only with a best set; otherwise NaN and a dash take their
            // place, which is why the last count is printed as text.
            const quarn::Scores& after = (v ? r.best.validation : r.best.calibration)[g];
            // The pairs differ between the two runs (an observation in the mixed layer of one
            // run lies below the other's), so each RMSE has its own n.
            std::printf(" | %8.3f %8.3f %8.3f %8ld %8s", before.rmse,
                        r.have_best ? after.rmse : NAN, r.have_best ? after.bias : NAN, before.n,
                        r.have_best ? std::to_string(after.n).c_str() : "-");
        }
        std::printf("\n");
    }
    std::printf(
        "(RMSE before and after, bias after: modelled - observed; n: pairs before and after)\n");
    if (r.have_best) {
        std::printf("best set (evaluation %ld, objective %.4f):\n", r.best.index, r.best.objective);
        // Parameters and best values share one index, so values[i] belongs to parameters[i].
        for (std::size_t i = 0; i < c.parameters.size(); ++i) {
            const quarn::CalibratableParameter& info = *c.parameters[i].info;
            // A null text means a plain number, printed to six significant digits: 0.00123456789
            // appears as 0.00123457.
            if (const char* text = quarn::switch_text(info, r.best.values[i])) {
                std::printf("  %-24s %s\n", info.name, text);
            } else {
                std::printf("  %-24s %.6g\n", info.name, r.best.values[i]);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before any file is opened: POSIX gives out the lowest free descriptor, so with stdout
    // closed a data file could become descriptor 1 and receive the printed text.
    quarn::reopen_closed_standard_streams();
    const char* const usage =
        "usage: quarn-calibrate CONFIG\n"
        "  CONFIG: a YAML file naming the run folder, the observations,\n"
        "  the objective and the parameters to vary (see read.me.txt)\n";
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("quarn-calibrate: calibrates a lake against its observations.\n%s", usage);
        return quarn::finish_printed_answer(stdout, stderr, "quarn-calibrate");
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quarn-calibrate %s\n", quarn::program_version());
        return quarn::finish_printed_answer(stdout, stderr, "quarn-calibrate");
    }
    // A single unknown option passes this test and is taken as the name of the configuration file.
    if (argc != 2) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    try {
        const quarn::CalibrationConfig config = quarn::read_calibration_config(argv[1]);
        // Set only once the configuration is read, so until then Ctrl-C keeps the effect it had at
        // program start.
        std::signal(SIGINT, on_interrupt);
        quarn::CalibrationProgress progress(stdout, isatty(fileno(stdout)) != 0);
        const quarn::CalibrationResult result =
            quarn::calibrate(config, &progress, &stop_requested);
        // Closes the progress display before the table is printed; infinity stands for the
        // objective when there is no best set.
        progress.finish(result.evaluations, result.planned,
                        result.have_best ? result.best.objective : INFINITY);
        print_scores(result, config);
        for (const std::string& note : result.notes) std::printf("note: %s\n", note.c_str());
        for (const std::string& w : result.warnings) std::printf("warning: %s\n", w.c_str());
        std::printf("output: %s\n", config.output_folder.c_str());
        // A run stopped before it had a best set is not counted as a failure here; it falls
        // through to the next test and returns 130.
        if (!result.have_best && !result.stopped) {
            std::fprintf(stderr, "quarn-calibrate: no evaluation ran to its end\n");
            return 1;
        }
        if (result.stopped) {
            std::fprintf(stderr,
                         "quarn-calibrate: stopped by the user; the results so far are written\n");
            return exit_stopped;
        }
        return 0;
    } catch (const std::exception& e) {
        // Redirected stdout is buffered and stderr is not, so without this the error could appear
        // ahead of lines printed earlier.
        std::fflush(stdout);
        std::fprintf(stderr, "quarn-calibrate: %s\n", e.what());
        return 1;
    }
}
