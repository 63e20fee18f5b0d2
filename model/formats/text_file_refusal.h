// What a reader of a text file refuses before it opens it: anything that is not a regular file
// (a device, a FIFO, a socket, a folder), and files beyond what the reader can hold.
//
// Opening a FIFO for reading waits for a writer and a device such as /dev/zero never ends,
// so a reader that expects a text file asks here first, by the path, without opening it.
#pragma once

#include <optional>
#include <string>

namespace quarn {

struct TextFileRefusal {
    enum class Why { not_regular, too_large };
    Why why;
    // Names the file as given, e.g. "/dev/zero: not a regular file (a device, FIFO or
    // folder); a text file is expected".
    std::string message;
};

// Why `path` must not be read as a text file of at most `max_bytes` bytes, or nothing when it
// may. A path that does not exist passes: opening it then fails with the system's reason.
// A symbolic link counts as what it points to.
std::optional<TextFileRefusal> refuse_text_file(const std::string& path, long long max_bytes);

}  // namespace quarn
