// Forcing file loading for the preview.
#include "frontend/core/ForcingLoader.h"

namespace quarn {

long long load_forcing_records(TextNumberReader& reader, int columns, ForcingBuffer& buffer,
                               const ForcingLoadCallbacks& callbacks) {
    buffer.release();
    long long records = 0;
    while (!reader.AtEnd()) {
        for (int i = 0; i < columns; ++i) buffer.append(float(reader.ReadNumber()));
        try {
            reader.SkipLine();
        } catch (const TextReadError& error) {
            if (callbacks.bad_record) callbacks.bad_record(error);
        }
        ++records;
        if (callbacks.progress && callbacks.progress_interval > 0 &&
            records % callbacks.progress_interval == 0)
            callbacks.progress(records);
    }
    if (callbacks.progress) callbacks.progress(records);
    return records;
}

long long load_forcing_file(const QString& path, int columns, ForcingBuffer& buffer,
                            const ForcingLoadCallbacks& callbacks) {
    TextNumberReader reader(path);
    return load_forcing_records(reader, columns, buffer, callbacks);
}

}  // namespace quarn
