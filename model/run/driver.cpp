// The model program's run: "par.inf", the forcing file and the result files over run_lake.
#include "model/run/driver.h"

#include <algorithm>

#include "model/formats/fixed_width_format.h"
#include "model/formats/named_forcing.h"
#include "model/formats/parameter_file.h"
#include "model/formats/result_file_guard.h"
#include "model/formats/result_files.h"
#include "model/formats/unfinished_run.h"
#include "model/run/forcing_source.h"
#include "model/run/result_sink.h"
#include "model/run/run_lake.h"
#include "model/support/input_error.h"
#include "model/support/run_folder_lock.h"

namespace quarn {
namespace {

// The reading-error report of a forcing record, then the stop pause.
void report_reading_error(Console& console, const std::string& forcing_name,
                          const InputError& error, bool first_record) {
    const std::string name = printable_text(forcing_name);
    if (first_record) {
        console.write_line(" FILE  " + name + "  READING ERROR! ");
    } else {
        console.write_line("  FILE  " + name + "  READING ERROR!  ");
    }
    console.write_line(std::string(" ") + error.what());
    console.pause("...........................stop");
}

// " Quarn: time step = " and the step number right-aligned in 12 characters, after the
// lake step of every step.
class StepLines final : public StepObserver {
public:
    explicit StepLines(Console& console) : console_(console) {}
    void step_done(long long index) override {
        reached_ = index + 1;
        static constexpr char text[] = " Quarn: time step = ";
        constexpr int text_length = sizeof text - 1;
        for (int i = 0; i < text_length; ++i) line_[i] = text[i];
        format_whole(line_ + text_length, index + 1, 12);
        console_.write_line({line_, text_length + 12});
    }

    // The number of the last step shown (0 before the first).
    long long reached() const { return reached_; }

private:
    Console& console_;
    char line_[64];
    long long reached_ = 0;
};

int run(Console& console, const std::string& folder, bool names_from_folder) {
    // One run per folder, held until the files are closed; refused before anything is read.
    const RunFolderLock lock(folder);
    const std::string par_path =
        folder.empty() ? parameter_file_name : folder + "/" + parameter_file_name;
    const LakeParameters params = read_parameter_file(par_path);
    // The model program opens the name from its working folder, a run as if started in
    // `folder` from there (forcing_file_path); messages name it as "par.inf" does.
    const std::string forcing_path =
        forcing_file_path(names_from_folder ? folder : "", params.forcing_file_name);
    FileForcingSource forcing(params, console, forcing_path);
    if (is_result_file(forcing_path, folder)) {
        // Writing the results would overwrite the forcing while it is being read.
        throw InputError({params.forcing_file_name, 0},
                         "the forcing file is one of the result files (Temperature.txt, "
                         "Depth.txt, Flux.txt, Unfinished.txt), which the run rewrites; choose "
                         "another file");
    }
    refuse_unsafe_result_files(folder, par_path, forcing_path);
    // Marked before the first result file is emptied, removed when the run has finished: a
    // run ended at any moment leaves the mark beside whatever the three files then hold.
    UnfinishedRunMark mark(folder);
    ResultFileSink results(folder);
    StepLines step_lines(console);
    try {
        run_lake(params, forcing, results, console, &step_lines);
    } catch (const RunStopped& stop) {
        if (stop.reason == RunStopped::Reason::bad_record) {
            report_reading_error(console, params.forcing_file_name, stop, stop.first_record);
        } else {
            console.write_line(std::string(" ") + stop.what());
        }
        forcing.close();
        std::string why = stop.what();
        try {
            results.close();
        } catch (const InputError& e) {
            // The lines of the steps made could not all be written (a full disk).
            console.write_line(std::string(" ") + e.what() +
                               "; the result files hold fewer lines than the steps made");
            why += std::string("; ") + e.what();
        }
        mark.stopped(stop.steps_done + 1, why);
        return 1;
    } catch (const InputError& e) {
        // A result file could not be written (a full disk): the run stops at the step it
        // reached, as at a bad record, and says so.
        const long long step = std::max(step_lines.reached(), 1LL);
        const std::string why =
            std::string(e.what()) + "; the result files hold fewer lines than the steps made";
        console.write_line(" step " + std::to_string(step) + ": " + why);
        forcing.close();
        try {
            results.close();
        } catch (const InputError&) {
            // The first write error is the one reported.
        }
        mark.stopped(step, why);
        return 1;
    }
    forcing.close();
    mark.finished();
    console.write_line(" Quarn finish");
    return 0;
}

}  // namespace

int run_model(Console& console, const std::string& folder) { return run(console, folder, false); }

int run_model_in_folder(Console& console, const std::string& folder) {
    return run(console, folder, true);
}

}  // namespace quarn
