#pragma once

#include <QEventLoop>
#include <QList>
#include <QThread>

#include <functional>

// Runs `work(k)` for k = 0 .. threads - 1, each on a thread of its own, while this thread serves the
// event loop until all have ended (tests and benches of many clients at once).
inline void onThreads(int threads, const std::function<void(int)> &work)
{
    QList<QThread *> all;
    for (int k = 0; k < threads; ++k)
        all << QThread::create(work, k);
    QEventLoop loop;
    int finished = 0;
    for (QThread *t : std::as_const(all))
        QObject::connect(t, &QThread::finished, &loop, [&] {
            if (++finished == threads)
                loop.quit();
        });
    for (QThread *t : std::as_const(all))
        t->start();
    loop.exec();
    for (QThread *t : std::as_const(all)) {
        t->wait();
        delete t;
    }
}
