// Link and same-file checks of the result files.
#include "model/formats/result_file_guard.h"

#include <sys/stat.h>

#include "model/formats/unfinished_run.h"
#include "model/support/input_error.h"
#include "model/support/output_guard.h"

namespace quarn {
namespace {

// The mark of an unfinished run is written beside them and is checked as they are.
constexpr const char* result_names[] = {"Temperature.txt", "Depth.txt", "Flux.txt",
                                        unfinished_run_mark_name};

// The empty test comes first because back() on an empty string is undefined. Both "out" and "out/"
// give "out/Flux.txt"; an empty folder leaves the bare name, relative to the working folder.
std::string in_folder(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// stat follows symbolic links, so an input that links to the result file compares equal to it. The
// device is compared as well because inode numbers are unique only within one file system. An
// input that cannot be looked up counts as a different file.
bool same_file(const struct stat& a, const std::string& other_path) {
    struct stat b;
    return ::stat(other_path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// How an input comes to be the result file: its name is a symbolic link to it, or the two
// names are hard links of one file.
std::string how_same(const std::string& input_path) {
    struct stat status;
    // lstat describes the name itself; stat would follow the link and never report one.
    if (::lstat(input_path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        return input_path + " is a symbolic link to it";
    }
    return "a hard link";
}

}  // namespace

void refuse_unsafe_result_files(const std::string& folder, const std::string& par_path,
                                const std::string& forcing_path) {
    // The first conflict found throws, so a message covers one result file, and for that file the
    // parameter file is tested before the forcing file.
    for (const char* name : result_names) {
        const std::string path = in_folder(folder, name);
        struct stat status;
        // `status` is used only after a true return, when it describes the existing file that the
        // inputs are compared with. A false return means there is nothing to compare, and the next
        // name is taken.
        if (!look_at_plain_target(path, "the result file",
                                  "the result file is a symbolic link, and the run does not write "
                                  "through links; remove the link (the run then makes a file of "
                                  "its own)",
                                  "the result file is not a plain file (a folder, a pipe or a "
                                  "device); remove it or move it away",
                                  status)) {
            continue;
        }
        if (same_file(status, par_path)) {
            throw InputError({path, 0}, "the result file is the same file as " + par_path + " (" +
                                            how_same(par_path) +
                                            "), which the run would overwrite; remove the "
                                            "result file");
        }
        if (same_file(status, forcing_path)) {
            throw InputError({path, 0}, "the result file is the same file as the forcing file " +
                                            forcing_path + " (" + how_same(forcing_path) +
                                            "), which the run would overwrite while reading "
                                            "it; remove the result file");
        }
    }
}

// Works on the full path rather than a folder and a fixed name, and takes any number of inputs;
// with an empty list only the link and plain-file checks remain. It has to run before the file is
// opened for writing, since emptying the file would already destroy an input that shares it.
void refuse_unsafe_output_file(const std::string& path, const std::vector<std::string>& inputs) {
    struct stat status;
    if (!look_at_plain_target(path, "the file",
                              "the file to write is a symbolic link, and nothing is written "
                              "through links; remove the link",
                              "the file to write is not a plain file (a folder, a pipe or a "
                              "device); remove it or move it away",
                              status)) {
        return;
    }
    // The inputs are tested in the order given, and the message names the first that matches.
    for (const std::string& input : inputs) {
        if (same_file(status, input)) {
            throw InputError({path, 0}, "the file to write is the same file as the input " + input +
                                            " (" + how_same(input) +
                                            "), which would be overwritten; choose another "
                                            "folder");
        }
    }
}

}  // namespace quarn
