// What the front end's readers refuse before they open a file: anything that is not a regular
// file (a device, a FIFO, a socket, a folder), and files beyond what the reader can hold.
//
// Opening a FIFO for reading waits for a writer and a device such as /dev/zero never ends,
// so a reader that expects a text file asks here first, by the path, without opening it.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "model/run/result_file_reader.h"

namespace quarn {

// A text file of numbers read by TextNumberReader, unless its reader says otherwise.
constexpr qint64 kMaxTextFileBytes = qint64(1024) * 1024 * 1024;
// "par.inf": 28 short lines (line 20 a path); anything larger is not our file.
constexpr qint64 kMaxParFileBytes = 64 * 1024;
// A result file is read whole into rows for the tables and charts (result_file_reader.h).
constexpr qint64 kMaxResultFileBytes = max_result_file_bytes;
// The converter's input becomes a table of doubles, one row per line.
constexpr qint64 kMaxConverterFileBytes = kMaxTextFileBytes;
constexpr long long kMaxConverterInputLines = 10'000'000;
// LOAD DATA streams the file into 32-bit floats for the preview.
constexpr qint64 kMaxForcingFileBytes = qint64(2048) * 1024 * 1024;
constexpr long long kMaxForcingRecords = 20'000'000;

struct InputRefusal {
    enum class Why { NotRegular, TooLarge };
    Why why;
    // Names the file as given, e.g. "/dev/zero: not a regular file (a device, FIFO or
    // folder); a text file is expected".
    QString message;
};

// Why `path` must not be read as a text file of at most `max_bytes` bytes, or nothing when it
// may. A path that does not exist passes: opening it then fails with the system's reason.
std::optional<InputRefusal> refuse_input_file(const QString& path, qint64 max_bytes);

}  // namespace quarn
