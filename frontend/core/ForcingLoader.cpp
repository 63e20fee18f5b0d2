// Forcing file loading for the preview.
#include "frontend/core/ForcingLoader.h"

#include "frontend/core/InputFileGuard.h"

namespace quarn {
namespace {

// Reads a forcing file record by record into one flat run of floats, `columns` values per record.
// The loop ends when the reader reports no further record. A record with an unreadable number is
// reported through bad_record and still appended, so the buffer size stays records * columns.
// Other errors leave the loop as exceptions, and load_forcing_records() then empties the buffer
// before passing them on.
long long read_records(ForcingRecordReader& reader, int columns, ForcingBuffer& buffer,
                       const ForcingLoadCallbacks& callbacks) {
    // The values of the previous record: a slash leaves the rest of a record at them.
    float record[kTypeBColumns] = {};
    long long records = 0;
    for (;;) {
        // Starts true so that a record whose read threw NotANumber is counted instead of being
        // taken for the end of the file.
        bool got = true;
        try {
            got = reader.read_record(columns, record);
        } catch (const TextReadError& error) {
            if (error.kind() != TextReadError::Kind::NotANumber) throw;
            if (callbacks.bad_record) callbacks.bad_record(error);
        }
        if (!got) break;
        // Tested only once a further record has been read, so a file with exactly
        // kMaxForcingRecords records still loads.
        if (records == kMaxForcingRecords) {
            throw TextReadError(TextReadError::Kind::TooLarge, reader.name(), reader.record_line(),
                                QString(),
                                QStringLiteral("%1:%2: more than %3 records; LOAD DATA holds at "
                                               "most %3")
                                    .arg(reader.name())
                                    .arg(reader.record_line())
                                    .arg(kMaxForcingRecords));
        }
        for (int i = 0; i < columns; ++i) buffer.append(record[i]);
        ++records;
        if (callbacks.progress && callbacks.progress_interval > 0 &&
            records % callbacks.progress_interval == 0)
            callbacks.progress(records);
    }
    // Gives the final total, which the interval calls miss unless it is a multiple of the
    // interval.
    if (callbacks.progress) callbacks.progress(records);
    return records;
}

}  // namespace

long long load_forcing_records(ForcingRecordReader& reader, int columns, ForcingBuffer& buffer,
                               const ForcingLoadCallbacks& callbacks) {
    buffer.release();
    try {
        return read_records(reader, columns, buffer, callbacks);
    } catch (...) {
        buffer.release();  // no half-loaded preview
        throw;
    }
}

long long load_forcing_file(const QString& path, int columns, ForcingBuffer& buffer,
                            const ForcingLoadCallbacks& callbacks) {
    ForcingRecordReader reader(path);
    return load_forcing_records(reader, columns, buffer, callbacks);
}

}  // namespace quarn
