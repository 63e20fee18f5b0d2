// Memory figures of a benchmark's own process, for the benchmarks that print them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>

namespace bench {

// A memory figure of this process in KiB from /proc/self/status ("VmHWM:" the peak,
// "VmRSS:" the current resident size); -1 when it cannot be read.
inline long status_kib(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(std::strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

}  // namespace bench
