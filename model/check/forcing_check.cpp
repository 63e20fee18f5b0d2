// The course of a check: parameters, the forcing file record by record, then the findings.
#include "model/check/forcing_check.h"

#include <sys/stat.h>

#include <memory>

#include "model/check/check_findings.h"
#include "model/check/column_statistics.h"
#include "model/check/parameter_lines.h"
#include "model/check/plausibility.h"
#include "model/check/record_layout.h"
#include "model/check/step_sequence.h"
#include "model/check/trial_run.h"
#include "model/formats/forcing_file.h"
#include "model/formats/named_forcing.h"
#include "model/formats/parameter_file.h"
#include "model/formats/result_files.h"
#include "model/formats/unfinished_run.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

void add_error(ForcingCheckReport& report, const std::string& text) {
    report.findings.push_back({FindingSeverity::error, text});
}

// Opens the forcing file the run would read (from `path`, forcing_file_path); null after
// adding the error that prevents it.
std::unique_ptr<ForcingFile> open_forcing(const LakeParameters& params, const std::string& folder,
                                          const std::string& path, ForcingCheckReport& report) {
    const std::string& name = params.forcing_file_name;
    if (is_result_file(path, folder)) {
        add_error(report,
                  name + ": the forcing file is one of the result files, which a run rewrites");
        return nullptr;
    }
    // The checker reads the file more than once (records, line texts, the trial run); a pipe
    // gives its text once and then waits for a writer for ever, so it is not opened at all.
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 &&
        (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode))) {
        add_error(report, name +
                              ": the forcing file is a pipe, whose text can be read only once, "
                              "and the checker reads the file more than once (check a copy "
                              "saved as a plain file)" +
                              forcing_name_origin(params));
        return nullptr;
    }
    try {
        return std::make_unique<ForcingFile>(name, params.forcing_type, path);
    } catch (const InputError& e) {
        add_error(report, with_note(e, forcing_name_origin(params)).what());
        return nullptr;
    }
}

// What is learnt from the records while they are read.
struct RecordChecks {
    ColumnStatistics statistics;
    StepSequence steps;
    Plausibility plausibility;
    RecordLayout layout;
    bool stopped_at_bad_record = false;

    explicit RecordChecks(const LakeParameters& params)
        : statistics(params.forcing_type),
          plausibility(params.forcing_type, params.forcing_file_name),
          layout(params.forcing_file_name) {}
};

// A record the model rejects: an error among the records the run reads, else a warning.
void note_bad_record(const InputError& e, ForcingCheckReport& report) {
    const long record = report.records + 1;
    if (record <= report.records_needed) {
        add_error(report, std::string(e.what()) + " (record " + std::to_string(record) +
                              ": the run would stop here)");
    } else {
        report.findings.push_back({FindingSeverity::warning,
                                   std::string(e.what()) + " (record " + std::to_string(record) +
                                       ", after the records the run reads)"});
    }
}

// Reads every record up to the end of the file or the first bad one.
void read_records(ForcingFile& file, ForcingCheckReport& report, RecordChecks& checks) {
    ForcingColumns c;
    for (;;) {
        try {
            if (!file.read_columns(c)) return;
        } catch (const InputError& e) {
            note_bad_record(e, report);
            checks.stopped_at_bad_record = true;
            return;
        }
        ++report.records;
        const long line = file.record_line();
        checks.statistics.add(c);
        checks.steps.add(c.values[0], line);
        checks.plausibility.add(c, line, report.records <= report.records_needed);
        checks.layout.add(report.records, line, file.lines_read());
    }
}

// The number of records against the number the run reads (line 1 of "par.inf").
void judge_record_count(const LakeParameters& params, bool stopped_at_bad_record,
                        ForcingCheckReport& report) {
    const std::string& name = params.forcing_file_name;
    const long held = report.records;
    if (held == 0) {
        if (!stopped_at_bad_record) add_error(report, name + ": the file holds no forcing record");
        return;
    }
    if (held == report.records_needed || (stopped_at_bad_record && held > report.records_needed)) {
        return;
    }
    // A run of no step reads only its first record: the warning of line 1 says so.
    if (params.step_count < 0) return;
    const std::string records = std::to_string(held) + (held == 1 ? " record" : " records");
    const std::string count = stopped_at_bad_record
                                  ? name + ": " + records + " before the bad record"
                                  : name + ": the file holds " + records;
    const std::string tail = ", but the run reads " + std::to_string(report.records_needed) +
                             " (par.inf line 1 holds " + std::to_string(params.step_count) +
                             ", the number of steps minus one); LOAD DATA sets the number of "
                             "steps from the file";
    if (held < report.records_needed) {
        add_error(report, count + tail);
    } else {
        report.findings.push_back(
            {FindingSeverity::warning, count + tail + " (the records after those are not used)"});
    }
}

}  // namespace

ForcingCheckReport check_forcing(const std::string& par_path) {
    ForcingCheckReport report;
    LakeParameters params;
    try {
        params = read_parameter_file(par_path);
    } catch (const InputError& e) {
        add_error(report, e.what());
        return report;
    }
    check_parameter_lines(par_path, par_path, report.findings);
    // The folder of "par.inf": its result files, and where a relative forcing name is found.
    const std::string folder = parameter_folder(par_path);
    // The result files beside "par.inf" are not those of a finished run: said, not judged.
    if (const auto note = unfinished_run_note(folder)) {
        report.notes.push_back(std::string(unfinished_run_mark_name) +
                               ": the result files here are not those of a finished run: " + *note);
    }

    const bool type_b = params.forcing_type == forcing_type_b;
    const std::string& name = params.forcing_file_name;
    report.notes.push_back("Forcing file: " + name + (type_b ? " (Type B)" : " (Type A)") +
                           ", time step " + check_number_text(params.time_step) + " s");
    // The run makes N + 1 steps; for a negative N it makes none, but reads the first record
    // all the same (the initial state comes from it).
    report.records_needed = params.step_count >= 0 ? static_cast<long>(params.step_count) + 1 : 1;
    if (params.step_count < 0) {
        report.findings.push_back(
            {FindingSeverity::warning,
             par_path + ":1: number of steps: line 1 holds " + std::to_string(params.step_count) +
                 ", so the run makes no step: it reads the first record only and writes result "
                 "files without a line; LOAD DATA sets the number of steps from the file"});
    }

    // Opened as the model program started beside "par.inf" opens it; named as "par.inf" does.
    const std::string path = forcing_file_path(folder, name);
    const std::unique_ptr<ForcingFile> file = open_forcing(params, folder, path, report);
    if (!file) return report;
    RecordChecks checks(params);
    read_records(*file, report, checks);
    file->close();

    judge_record_count(params, checks.stopped_at_bad_record, report);
    report.notes.push_back("Records: " + std::to_string(report.records) + "; the run reads " +
                           std::to_string(report.records_needed) +
                           (params.step_count < 0 ? " and makes no step" : ""));
    checks.steps.report(name, report.findings);
    checks.plausibility.report(report.findings);
    // A value no step can hold (NaN, infinite) may come from several records together or
    // from the lake's state, which no look at single records foresees: a run without result
    // files shows it, when nothing found so far stops the run already.
    if (!report.has_errors()) {
        const std::string stop = trial_run_stop(params, path);
        if (!stop.empty()) add_error(report, stop);
    }
    find_decimal_commas(path, name, forcing_column_count(params.forcing_type), report.findings);
    checks.layout.report(report.findings);
    report.columns = checks.statistics.summaries();
    return report;
}

}  // namespace quarn
