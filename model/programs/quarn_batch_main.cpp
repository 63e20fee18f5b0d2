// quarn-batch: many lakes at once on all cores, from a runs table to a summary.
//
//   quarn-batch RUNS.csv --out FOLDER [--threads N] [--results files|none] [--resume]
//               [--shard K/N]
//   quarn-batch --gather FOLDER
//
// Exit status: 0 every run ok; 1 some runs failed or made no step (the summary says which);
// 2 bad arguments, a bad runs table, or an output folder another batch is writing into
// (nothing was run); 130 stopped by Ctrl-C (the runs finished so far are
// in the summary; --resume goes on).
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "model/batch/batch_messages.h"
#include "model/batch/batch_runner.h"
#include "model/batch/summary_file.h"
#include "model/support/input_error.h"
#include "model/support/program_arguments.h"
#include "model/support/standard_streams.h"

namespace {

constexpr int exit_ok = 0;
constexpr int exit_runs_failed = 1;
constexpr int exit_usage = 2;
constexpr int exit_interrupted = 130;
// Up to this many runs the result files are written unless --results says otherwise.
constexpr long default_result_files_limit = 100;

const char* const usage =
    "usage: quarn-batch RUNS.csv --out FOLDER [--threads N] [--results files|none] [--resume]\n"
    "                   [--shard K/N]\n"
    "       quarn-batch --gather FOLDER\n";

std::atomic<bool> stop_requested{false};

// The first Ctrl-C lets the runs under way finish; a second one ends the program at once (a
// row cut short in the summary is dropped by --resume).
extern "C" void on_interrupt(int) {
    if (stop_requested.exchange(true)) std::_Exit(exit_interrupted);
}

struct Arguments {
    std::string table;
    std::string gather_folder;
    quarn::BatchSettings settings;
    std::optional<bool> result_files;  // unset: by the number of runs
};

bool whole_number(const std::string& text, long low, long high, long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 9)
        return false;
    value = std::stol(text);
    return value >= low && value <= high;
}

// Reads the arguments; an error text when they are wrong.
std::string parse_arguments(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if ((arg == "--out" || arg == "--gather" || arg == "--threads" || arg == "--results" ||
             arg == "--shard") &&
            !has_value)
            return arg + " needs a value";
        if (arg == "--out") {
            a.settings.out_folder = argv[++i];
        } else if (arg == "--gather") {
            a.gather_folder = argv[++i];
        } else if (arg == "--threads") {
            long n = 0;
            if (!whole_number(argv[++i], 1, 4096, n))
                return std::string("--threads: expected a whole number from 1, found \"") +
                       quarn::shortened_text(argv[i]) + "\"";
            a.settings.threads = int(n);
        } else if (arg == "--results") {
            const std::string v = argv[++i];
            if (v != "files" && v != "none")
                return "--results: expected files or none, found \"" + quarn::shortened_text(v) +
                       "\"";
            a.result_files = v == "files";
        } else if (arg == "--resume") {
            a.settings.resume = true;
        } else if (arg == "--shard") {
            const std::string v = argv[++i];
            const std::size_t slash = v.find('/');
            long k = 0, n = 0;
            if (slash == std::string::npos || !whole_number(v.substr(slash + 1), 1, 1000000, n) ||
                !whole_number(v.substr(0, slash), 0, n - 1, k))
                return "--shard: expected K/N with 0 <= K < N, found \"" +
                       quarn::shortened_text(v) + "\"";
            a.settings.shard = int(k);
            a.settings.shard_count = int(n);
        } else if (!arg.empty() && arg[0] == '-') {
            return "unknown option \"" + quarn::shortened_text(arg) + "\"";
        } else if (a.table.empty()) {
            a.table = arg;
        } else {
            return "more than one runs table: \"" + quarn::shortened_text(a.table) + "\" and \"" +
                   quarn::shortened_text(arg) + "\"";
        }
    }
    if (!a.gather_folder.empty()) {
        if (!a.table.empty() || !a.settings.out_folder.empty())
            return "--gather takes only the folder";
        return "";
    }
    if (a.table.empty()) return "no runs table given";
    if (a.settings.out_folder.empty()) return "no output folder given (--out FOLDER)";
    return "";
}

int gather(const std::string& folder) {
    const long rows = quarn::gather_summaries(folder);
    std::printf("%ld runs gathered into %s/summary.csv\n", rows,
                quarn::printable_text(folder).c_str());
    return exit_ok;
}

int run(Arguments& a) {
    const quarn::RunsTable table = quarn::read_runs_table(a.table);
    a.settings.result_files =
        a.result_files.value_or(long(table.rows.size()) <= default_result_files_limit);

    std::signal(SIGINT, on_interrupt);
    std::signal(SIGTERM, on_interrupt);
    quarn::ProgressDisplay progress(stderr, isatty(fileno(stderr)) != 0);
    const quarn::BatchTotals totals =
        quarn::run_batch(table, a.settings, &progress, &stop_requested);

    std::printf("%ld runs done, %ld failed", totals.done, totals.failed);
    if (totals.no_steps > 0) std::printf(", %ld made no step", totals.no_steps);
    if (totals.skipped > 0) std::printf(", %ld already in the summary", totals.skipped);
    std::printf("; summary in %s\n", totals.summary_path.c_str());
    if (totals.interrupted) {
        std::printf("Stopped before the end: run again with --resume to go on.\n");
        return exit_interrupted;
    }
    return totals.failed > 0 || totals.no_steps > 0 ? exit_runs_failed : exit_ok;
}

}  // namespace

int main(int argc, char** argv) {
    quarn::reopen_closed_standard_streams();
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("quarn-batch: runs the model for every row of a runs table.\n%s", usage);
        return quarn::finish_printed_answer(stdout, stderr, "quarn-batch");
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("quarn-batch %s\n", quarn::program_version());
        return quarn::finish_printed_answer(stdout, stderr, "quarn-batch");
    }
    Arguments arguments;
    const std::string problem = parse_arguments(argc, argv, arguments);
    if (!problem.empty()) {
        std::fprintf(stderr, "quarn-batch: %s\n%s", problem.c_str(), usage);
        return exit_usage;
    }
    try {
        return arguments.gather_folder.empty() ? run(arguments) : gather(arguments.gather_folder);
    } catch (const quarn::InputError& e) {
        std::fprintf(stderr, "quarn-batch: %s\n", quarn::short_message(e).c_str());
        return exit_usage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarn-batch: %s\n", e.what());
        return exit_usage;
    }
}
