#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

namespace zeltra {

// Milliseconds since this process was created, from the kernel's start time
// of the process (/proc/self/stat, counted in clock ticks, so in steps of
// 10 ms on most systems); it counts from the fork, across an exec such as the
// restart onto large pages. -1 when unknown. For start-up diagnostics.
inline qint64 millisecondsSinceProcessStart() {
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = f.readAll();
    // Field 22 (starttime), counted from field 3, the first after the command
    // name (which may hold blanks).
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20) return -1;
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const qint64 startMs = fields[19].toLongLong() * 1000 / ticksPerSecond;
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - startMs;
}

}  // namespace zeltra
