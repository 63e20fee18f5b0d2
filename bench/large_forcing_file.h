// Shared by the LOAD DATA benchmarks: a large synthetic Type B forcing file.
#pragma once

#include <QFile>
#include <QString>
#include <cstdio>
#include <string>

namespace bench {

// Writes `records` Type B records (seven columns, CR LF) to `path`; false when it cannot.
inline bool write_type_b_forcing(const QString& path, long long records) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    std::string chunk;
    char line[160];
    for (long long i = 1; i <= records; ++i) {
        std::snprintf(line, sizeof line, "%lld %.1f %.1f %.2f %.2f %.2f %.1f\r\n", i,
                      double(i % 800), double(i % 500) - 100.0, 10.0 + double(i % 17) / 3.0,
                      8.0 + double(i % 13) / 4.0, 9.5, double(i % 9));
        chunk += line;
        if (chunk.size() > (1 << 20)) {
            if (out.write(chunk.data(), qint64(chunk.size())) < 0) return false;
            chunk.clear();
        }
    }
    return out.write(chunk.data(), qint64(chunk.size())) >= 0;
}

}  // namespace bench
