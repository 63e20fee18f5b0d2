// The mark of a model run that has not finished: a small file beside the result files.
#pragma once

#include <optional>
#include <string>

namespace quarn {

// Name of the mark in a run folder. While it is there, "Temperature.txt", "Depth.txt" and
// "Flux.txt" are not the files of a finished run: the run is going on, was killed, or
// stopped (its text says which). A finished run leaves no mark, so the result files of a
// finished run are exactly as they always were.
constexpr const char* unfinished_run_mark_name = "Unfinished.txt";

// Path of the mark in `folder` ("" for the working folder).
std::string unfinished_run_mark_path(const std::string& folder = "");

// The mark of one run of the model program in a folder.
class UnfinishedRunMark {
public:
    // Writes the mark ("going on, or ended before its end") before any result file is
    // touched. Throws InputError naming the mark when it cannot be written (a full disk);
    // the caller has then touched no result file, and the folder holds the mark it held
    // before, if any.
    explicit UnfinishedRunMark(const std::string& folder = "");
    // The run stopped before its last step: the mark says at which step and why. A mark
    // that cannot be rewritten (a full disk) stays as it was, still marking the run.
    void stopped(long long step, const std::string& why);
    // The run finished: the mark is removed.
    void finished();

private:
    void write_start();

    std::string path_;
};

// The text of the mark in `folder` when there is one (lines joined by blanks), for readers of
// the result files (DISPLAY, the checker, scripts); nothing when the last run there finished
// or no run was made. A mark that cannot be read gives a text that says so.
std::optional<std::string> unfinished_run_note(const std::string& folder = "");

}  // namespace quarn
