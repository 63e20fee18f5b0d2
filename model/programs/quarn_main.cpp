// quarn: one command for the modern ways in: run a lake.yaml, convert par.inf and lake.yaml,
// and the calibration, batch and check programs under one name.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "model/formats/result_file_guard.h"
#include "model/lake_config/lake_config.h"
#include "model/lake_config/lake_run.h"
#include "model/met/met_export.h"
#include "model/output/summary_dates.h"
#include "model/support/input_error.h"
#include "model/support/program_arguments.h"
#include "model/support/replaced_file.h"
#include "model/support/run_folder_lock.h"
#include "model/support/standard_streams.h"

namespace {

namespace fs = std::filesystem;

// The status run and convert give for an InputError. A bad command line gives 2, and a program
// started through run_sibling ends with its own status.
constexpr int exit_input = 1;
constexpr int exit_usage = 2;
constexpr int exit_program_missing = 127;

// Runs a program installed beside quarn with the arguments given; returns only on failure.
int run_sibling(const std::string& program, const std::vector<std::string>& args) {
    // The link names the running binary itself, so the sibling is looked for in the folder quarn
    // really lies in, however quarn was started.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    const fs::path path = error ? fs::path(program) : self.parent_path() / program;
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // execv takes a null-terminated array of pointers to writable text. The pointers lead into the
    // strings of `all`, so `all` must be complete before this loop and unchanged after it.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    // A successful execv replaces this process, so these lines run only when the start failed.
    std::fprintf(stderr, "quarn: cannot start %s\n", path.c_str());
    return exit_program_missing;
}

// The comparison is case-sensitive, and convert_command reads whatever fails it as a par.inf.
bool yaml_name(const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    return ext == ".yaml" || ext == ".yml";
}

// Reads the configuration, runs it with a summary sink attached, then prints from the report and
// the sink. Nothing is printed until the run has returned; an InputError passes through to main.
int run_command(const std::string& lake) {
    const quarn::LakeConfig config = quarn::read_lake_config(lake);
    quarn::SummarySink summary_sink;
    const quarn::LakeRunReport report = quarn::run_lake_config(config, &summary_sink);
    for (const std::string& note : report.notes) std::printf("quarn run: %s\n", note.c_str());
    std::printf("quarn run: %lld steps, %s to %s\n", report.steps, report.first_stamp.c_str(),
                report.last_stamp.c_str());
    for (const std::string& file : report.written) std::printf("  wrote %s\n", file.c_str());
    // The winters and stratified periods by date.
    quarn::RunSummary summary = summary_sink.summary();
    // Grouping changes the local summary and has to come before summary_dates turns its periods
    // into dates. Both use the time axis of the report, so the dates belong to the run just made.
    quarn::group_summary(summary, static_cast<double>(report.axis.step));
    for (const quarn::DatedPeriod& p : quarn::summary_dates(summary, report.axis)) {
        const bool ice = p.kind == quarn::DatedPeriod::ice;
        // An empty start or end marks a period open on that side, shown in words instead of a
        // date. The maximum is a thickness in m for ice and a temperature difference in C
        // otherwise.
        std::printf("quarn run: %s %s to %s, %.1f days, %s %.3g %s\n", ice ? "ice" : "stratified",
                    p.start.empty() ? "(from the start)" : p.start.c_str(),
                    p.end.empty() ? "(to the end)" : p.end.c_str(), p.days,
                    ice ? "greatest thickness" : "greatest top-bottom difference", p.max,
                    ice ? "m" : "C");
    }
    if (!report.scores.empty()) std::printf("quarn run: scores against the observations:\n");
    for (const std::string& score : report.scores) std::printf("  %s\n", score.c_str());
    return 0;
}

// Makes the folder a conversion writes into when it is missing, as quarn run makes its output
// folder.
void make_folder(const std::string& folder) {
    // A target without a folder part goes into the working folder, which needs no making.
    if (folder.empty()) return;
    std::error_code made;
    // An existing folder makes create_directories return false without an error, so the error code
    // is tested and not the return value.
    fs::create_directories(folder, made);
    if (made)
        throw quarn::InputError({folder, 0}, "cannot make the folder (" + made.message() + ")");
}

// A relative forcing name is taken from the folder of the file that names it, so a converted
// file written into another folder names the forcing file from there; in the same folder the
// name stays as it was written.
std::string name_seen_from(const fs::path& file, const std::string& folder) {
    // From the working folder /w, the file "a/met.txt" seen from "out" becomes "../a/met.txt", and
    // seen from "a" it becomes "met.txt". An absolute name holds from anywhere and is kept.
    if (file.empty() || file.is_absolute()) return file.string();
    const fs::path here = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder));
    const fs::path target = fs::absolute(file).lexically_normal();
    // This compares the path texts alone and follows no symbolic links. When no relative path can
    // be formed the result is empty and the absolute name is used.
    const fs::path relative = target.lexically_relative(here.lexically_normal());
    return relative.empty() ? target.string() : relative.string();
}

// The name of `from` chooses the direction: a yaml name is converted to par.inf, anything else is
// read as par.inf. `start` is used only when a lake.yaml is written.
int convert_command(const std::string& from, const std::string& to, const std::string& start) {
    const std::string folder = fs::path(to).parent_path().string();
    if (!yaml_name(from)) {
        // par.inf to lake.yaml.
        quarn::ParameterSet set = quarn::read_parameter_set(from);
        make_folder(folder);
        // The name in par.inf counts from the folder of par.inf, so that folder is put in front
        // before the name is seen from the new one: "a/par.inf" naming "f.txt", converted to
        // "b/lake.yaml", gives "../a/f.txt".
        if (!set.forcing_file.empty() && !fs::path(set.forcing_file).is_absolute()) {
            set.forcing_file =
                name_seen_from(fs::path(from).parent_path() / set.forcing_file, folder);
        }
        // The lock lives to the end of this block, so the check of the target and the writing both
        // happen under it.
        quarn::RunFolderLock lock(folder);
        quarn::refuse_unsafe_output_file(to, {from});
        quarn::replace_file(to, quarn::lake_config_text(set, start));
        std::printf("quarn convert: wrote %s\n", to.c_str());
        return 0;
    }
    const quarn::LakeConfig config = quarn::read_lake_config(from);
    // Checked before a folder is made or a file written, so a wrong name leaves nothing behind.
    if (fs::path(to).filename() != "par.inf") {
        throw quarn::InputError({to, 0}, "the converted lake.yaml is a par.inf: name it par.inf");
    }
    if (!config.met_file.empty()) {
        // The met run as a classic Type B (or A) file beside the par.inf naming it.
        const quarn::MetRunPlan plan = quarn::plan_met_run(config);
        make_folder(folder);
        const quarn::TimeAxis axis = config.time_axis(plan.met.step);
        const quarn::MetTable table = quarn::read_met_table(plan.met.file_name, plan.met.options);
        // The export gets only the folder: `to` is named par.inf at this point, so it is the
        // par.inf in that folder.
        const quarn::MetExport exported = quarn::export_met_run(
            table, config.parameters, plan.first_record, plan.records, axis.offset_at(config.start),
            config.met_options, folder, "forcing_met.txt");
        std::printf("quarn convert: wrote %s and %s (%ld records)\n",
                    (fs::path(folder) / "forcing_met.txt").c_str(), to.c_str(), exported.records);
        if (!exported.note.empty()) std::printf("quarn convert: %s\n", exported.note.c_str());
        return 0;
    }
    // The whole forcing file is read here because the parameters need its number of records.
    const quarn::ForcingTable table =
        quarn::read_forcing_table(config.classic_file, config.classic_type);
    quarn::ParameterSet set = quarn::classic_run_parameters(config, table.records());
    make_folder(folder);
    if (!fs::path(set.forcing_file).is_absolute()) {
        // The name is built from config.classic_file, the path the table was just read from, so it
        // leads to the same file from the new folder.
        set.forcing_file = name_seen_from(config.classic_file, folder);
    }
    quarn::RunFolderLock lock(folder);
    quarn::refuse_unsafe_output_file(to, {from, config.classic_file});
    quarn::write_parameter_set(set, to);
    std::printf("quarn convert: wrote %s\n", to.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    quarn::reopen_closed_standard_streams();
    CLI::App app{
        "quarn: runs a lake from lake.yaml, converts par.inf and lake.yaml, and starts "
        "the calibration, batch and check programs (see read.me.txt)"};
    app.set_version_flag("--version", std::string("quarn ") + quarn::program_version());
    // Exactly one subcommand is required, so quarn alone is a usage error.
    app.require_subcommand(1);

    // The options write into these strings by reference during app.parse, so the strings must
    // outlive it.
    std::string lake;
    CLI::App* run = app.add_subcommand("run", "run the lake of LAKE.yaml into its output folder");
    run->add_option("LAKE", lake, "the lake configuration (lake.yaml)")->required();

    std::string from, to, start;
    CLI::App* convert = app.add_subcommand(
        "convert",
        "par.inf to lake.yaml, or lake.yaml to par.inf (a met file becomes a classic "
        "forcing file beside it)");
    convert->add_option("FROM", from, "par.inf or LAKE.yaml")->required();
    convert->add_option("TO", to, "LAKE.yaml or par.inf (not over an input)")->required();
    convert->add_option("--start", start,
                        "the first record's date-time for the new lake.yaml (2015-01-01 00:00)");

    // The other programs take their own arguments and print their own help.
    struct Passed {
        const char* name;
        const char* program;
        const char* description;
        // Filled in the loop below and read after parsing to see which program was asked for.
        CLI::App* app = nullptr;
    };
    Passed passed[] = {
        {"calibrate", "quarn-calibrate", "calibrate a lake: CONFIG.yaml (quarn-calibrate)"},
        {"batch", "quarn-batch", "run a runs table: RUNS.csv --out DIR ... (quarn-batch)"},
        {"check", "check", "check the forcing file named in par.inf here (check)"},
    };
    for (Passed& p : passed) {
        p.app = app.add_subcommand(p.name, p.description);
        // Parsing stops at the first word the subcommand does not know and the rest is kept for
        // remaining(). Without its own help flag, "quarn batch --help" reaches quarn-batch as
        // "--help".
        p.app->prefix_command();
        p.app->set_help_flag();
        p.app->allow_extras();
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version print and end well; a bad command line ends with status 2.
        const int status = app.exit(e);
        // The library has its own error codes; they are all turned into the one usage status.
        if (status != 0) return exit_usage;
        // The library prints through std::cout, while the check that follows works on the C
        // stream, so the text is handed over first.
        std::cout.flush();
        return quarn::finish_printed_answer(stdout, stderr, "quarn");
    }
    for (const Passed& p : passed) {
        if (p.app->parsed()) return run_sibling(p.program, p.app->remaining());
    }
    try {
        if (run->parsed()) return run_command(lake);
        if (convert->parsed()) return convert_command(from, to, start);
    } catch (const quarn::InputError& e) {
        std::fprintf(stderr, "quarn: %s\n", e.what());
        return exit_input;
    }
    return 0;
}
