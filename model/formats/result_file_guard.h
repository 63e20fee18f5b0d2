// Checks made before a run empties its result files: nothing is written through a link or
// into a file that is one of the run's inputs.
#pragma once

#include <string>
#include <vector>

namespace quarn {

// Throws InputError naming the result file ("Temperature.txt", "Depth.txt" or "Flux.txt" in
// `folder`, "" for the working folder, or the mark "Unfinished.txt" written beside them) when it is
// a symbolic link, when it exists but is not a plain file (a folder, a pipe, a device), or when it
// is the same file (device and inode, so hard links too) as the parameter file at `par_path` or the
// forcing file at `forcing_path`. Files that do not exist yet pass.
void refuse_unsafe_result_files(const std::string& folder, const std::string& par_path,
                                const std::string& forcing_path);

// The same checks for one file a program is about to write at `path`: InputError naming it
// when it is a symbolic link, not a plain file, or the same file as one of `inputs`.
void refuse_unsafe_output_file(const std::string& path, const std::vector<std::string>& inputs);

}  // namespace quarn
