// LOAD DATA's reading of a forcing file: records cut as the model cuts them
// (ForcingRecordReader), appended to a ForcingBuffer as 32-bit floats.
#pragma once

#include <QString>
#include <functional>

#include "frontend/core/ForcingBuffer.h"
#include "frontend/core/ForcingRecordReader.h"

namespace quarn {

// Numbers per record of the two layouts.
constexpr int kTypeAColumns = 5;  // step, cloud cover, air temperature, dew point, wind
constexpr int kTypeBColumns = 7;  // step, global, net radiation, air, wet-bulb, surface, wind

struct ForcingLoadCallbacks {
    // Called after every `progress_interval` records with the records read so far.
    std::function<void(long long records)> progress;
    long long progress_interval = 4096;
    // Called for a record holding a token that is not a number, or cut short by the end of
    // the file; the loop goes on. The record's values (0 in place of the unreadable or
    // missing ones) stay in the buffer, so count and preview agree.
    std::function<void(const TextReadError& error)> bad_record;
};

// Reads every record of the file into `buffer` (which it empties first) and returns the
// number of records: the number of records the model program reads from the same file.
// Throws TextReadError when the file cannot be opened or read (a device or FIFO included),
// holds a line too long for a text file, or more than kMaxForcingRecords records
// (InputFileGuard.h); the buffer is then left empty.
long long load_forcing_file(const QString& path, int columns, ForcingBuffer& buffer,
                            const ForcingLoadCallbacks& callbacks = {});

// The same over a reader already open (for bytes held in memory). Precondition:
// 1 <= columns <= kTypeBColumns.
long long load_forcing_records(ForcingRecordReader& reader, int columns, ForcingBuffer& buffer,
                               const ForcingLoadCallbacks& callbacks = {});

}  // namespace quarn
