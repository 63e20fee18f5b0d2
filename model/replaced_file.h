// Writing a whole text file in one piece: a reader sees the old file or the new one.
#pragma once

#include <string>
#include <string_view>

namespace quarn {

// Writes `text` to a temporary file beside `path` and renames it over `path`. Throws
// InputError naming `path` when the folder or the file cannot be written (the temporary file
// is removed again, an old file stays as it was).
void replace_file(const std::string& path, std::string_view text);

}  // namespace quarn
