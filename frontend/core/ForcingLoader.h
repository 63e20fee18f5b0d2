// LOAD DATA's reading of a forcing file: records of a fixed count of numbers taken from a
// stream of numbers (the loose rules of TextNumberReader), appended to a ForcingBuffer.
#pragma once

#include <QString>
#include <functional>

#include "frontend/core/ForcingBuffer.h"
#include "frontend/core/TextNumberReader.h"

namespace quarn {

// Numbers per record of the two layouts.
constexpr int kTypeAColumns = 5;  // step, cloud cover, air temperature, dew point, wind
constexpr int kTypeBColumns = 7;  // step, global, net radiation, air, wet-bulb, surface, wind

struct ForcingLoadCallbacks {
    // Called after every `progress_interval` records with the records read so far.
    std::function<void(long long records)> progress;
    long long progress_interval = 4096;
    // Called for a record holding a token that is not a number; the loop goes on. The
    // record's values (its bad tokens as 0) stay in the buffer, so count and preview agree.
    std::function<void(const TextReadError& error)> bad_record;
};

// Reads every record of the file into `buffer` (which it empties first) and returns the
// number of records. Where the file ends inside a record, its missing values are 0; any
// characters left after a record's line (even a lone line break) start another record.
// Throws TextReadError(CannotOpen / CannotRead) when the file cannot be read.
long long load_forcing_file(const QString& path, int columns, ForcingBuffer& buffer,
                            const ForcingLoadCallbacks& callbacks = {});

// The same over a reader already open (for bytes held in memory).
long long load_forcing_records(TextNumberReader& reader, int columns, ForcingBuffer& buffer,
                               const ForcingLoadCallbacks& callbacks = {});

}  // namespace quarn
