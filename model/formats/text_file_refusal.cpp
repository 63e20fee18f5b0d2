// Refusal of devices, FIFOs, folders and oversized files before a reader opens them.
#include "model/formats/text_file_refusal.h"

#include <sys/stat.h>

namespace quarn {

std::optional<TextFileRefusal> refuse_text_file(const std::string& path, long long max_bytes) {
    // stat follows symbolic links, so a link to a regular file is a regular file.
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    if (!S_ISREG(status.st_mode)) {
        return TextFileRefusal{TextFileRefusal::Why::not_regular,
                               path +
                                   ": not a regular file (a device, FIFO or folder); a text file "
                                   "is expected"};
    }
    const long long size = static_cast<long long>(status.st_size);
    if (size > max_bytes) {
        return TextFileRefusal{TextFileRefusal::Why::too_large,
                               path + ": the file holds " + std::to_string(size) +
                                   " bytes, more than the " + std::to_string(max_bytes) +
                                   " bytes this reader can hold"};
    }
    return std::nullopt;
}

}  // namespace quarn
