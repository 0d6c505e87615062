#pragma once

#include <QDir>
#include <QStringList>

#include <sched.h>
#include <unistd.h>

// The processors of a virtual machine need not run at one speed: on the two of the machine the
// benches were written on, one ran the same loop 1.5 times faster than the other, and which one
// changed over minutes. A ratio of two sides that ran on different processors measures that. The
// benches that compare the server with a hand-written query can run each round with every thread
// of their process on one processor, the rounds taking the processors in turn.

// The processors this process may run on.
inline QList<int> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QList<int> out;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                out.append(cpu);
    return out;
}

// Puts every thread of a process (this one by default) on the given processors (threads made
// later inherit it).
inline void pinProcess(const QList<int> &cpus, qint64 pid = 0)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    const QString dir =
        pid > 0 ? QStringLiteral("/proc/%1/task").arg(pid) : QStringLiteral("/proc/self/task");
    const QStringList tasks = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks)
        sched_setaffinity(pid_t(task.toInt()), sizeof set, &set);
}
