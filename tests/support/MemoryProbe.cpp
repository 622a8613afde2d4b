// Resident and peak memory, from /proc and from a forked child's resource usage.

#include "MemoryProbe.h"

#include <QFile>
#include <QList>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Measures memory in two ways: from the kernel's page counts for this process, and from the
// resource usage of a forked child once it has ended.
qint64 residentMemory()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

qint64 peakMemoryOf(const std::function<bool()>& work)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    // Linux reports ru_maxrss in units of 1024 bytes.
    return qint64(usage.ru_maxrss) * 1024;
}
