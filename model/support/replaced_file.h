// Writing a whole text file in one piece: a reader sees the old file or the new one.
#pragma once

#include <string>
#include <string_view>

namespace quarn {

// Throws InputError naming `path` when it exists and is a symbolic link or not a plain file
// (a folder, a pipe, a device, a socket): what renaming a new file over it would replace.
// A missing name passes.
void refuse_unsafe_target(const std::string& path);

// Writes `text` to a temporary file beside `path` and renames it over `path`. Throws
// InputError naming `path` when the folder or the file cannot be written (the temporary file
// is removed again, an old file stays as it was), and, before anything is written, when
// `path` is a symbolic link or not a plain file (refuse_unsafe_target).
void replace_file(const std::string& path, std::string_view text);

}  // namespace quarn
