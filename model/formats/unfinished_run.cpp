// The unfinished-run mark over an OutputFile.
#include "model/formats/unfinished_run.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "model/formats/line_source.h"
#include "model/formats/output_file.h"
#include "model/support/input_error.h"

namespace quarn {
namespace {

// Keeps a small text file in a run's folder for as long as the run is unfinished, and reads it
// back as one line of text. The constructor writes the mark, after which stopped replaces its text
// or finished removes it. Writer and readers both get the place from unfinished_run_mark_path, so
// they agree on it. All writing goes through write_mark, which fills one reserved buffer of the
// text's size and closes the file before it returns.
void write_mark(const std::string& path, const std::string& text) {
    OutputFile file(path);
    char* out = file.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = text[i];
    file.commit(text.size());
    file.close();
}

}  // namespace

// "runs" and "runs/" both give "runs/Unfinished.txt"; an empty folder gives the bare name, with no
// leading slash that would point at the root.
std::string unfinished_run_mark_path(const std::string& folder) {
    if (folder.empty()) return unfinished_run_mark_name;
    return folder.back() == '/' ? folder + unfinished_run_mark_name
                                : folder + "/" + unfinished_run_mark_name;
}

UnfinishedRunMark::UnfinishedRunMark(const std::string& folder)
    : path_(unfinished_run_mark_path(folder)) {
    // A mark that cannot be written leaves the folder as it was: the mark of an older run
    // that did not finish stays (the result files are still that run's), a new one goes.
    const bool older_mark = ::access(path_.c_str(), F_OK) == 0;
    try {
        write_start();
    } catch (const InputError&) {
        if (!older_mark) ::unlink(path_.c_str());
        throw;
    }
}

void UnfinishedRunMark::write_start() {
    write_mark(path_,
               "A run of the model started here and has not finished: it is going on, or it "
               "was ended before its end.\r\n"
               "Temperature.txt, Depth.txt and Flux.txt are not the files of a finished run "
               "while this file is here; a run that finishes removes it.\r\n");
}

void UnfinishedRunMark::stopped(long long step, const std::string& why) {
    try {
        write_mark(path_, "The run stopped at step " + std::to_string(step) + ": " +
                              printable_text(why) +
                              "\r\n"
                              "Temperature.txt, Depth.txt and Flux.txt hold the steps before it "
                              "(fewer when a file could not be written).\r\n");
    } catch (const InputError&) {
        // The mark is still there (perhaps empty): the run stays marked as not finished.
    }
}

void UnfinishedRunMark::finished() { ::unlink(path_.c_str()); }

std::optional<std::string> unfinished_run_note(const std::string& folder) {
    const std::string path = unfinished_run_mark_path(folder);
    // Only ENOENT proves that there is no mark. After another failure, such as a folder that may
    // not be searched, reading goes on, so the reader is told of the trouble instead of seeing a
    // finished run.
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) return std::nullopt;
    std::string text;
    try {
        LineSource lines(path);
        std::string_view line;
        while (lines.next_line(line)) {
            while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
            // Lines that held only blanks add nothing, so the joined text has no double gaps.
            if (line.empty()) continue;
            if (!text.empty()) text += ' ';
            text += printable_text(line);
        }
    } catch (const InputError& e) {
        return std::string(
                   "A run of the model started here and has not finished; its mark "
                   "cannot be read: ") +
               e.what();
    }
    if (text.empty()) {
        text = "A run of the model started here and has not finished (its mark holds no text).";
    }
    return text;
}

}  // namespace quarn
