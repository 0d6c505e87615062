#pragma once

#include <QString>

#include <atomic>

namespace engine {

// Stops the statements of one client connection: when the client hangs up or the server stops
// (cancel, from any thread), and when a call outlives its time limit. The connection's database
// handles check it while they work, so a long statement ends within milliseconds.
class StatementWatch
{
public:
    explicit StatementWatch(int timeLimitMs = 0);

    // From any thread; cannot be undone.
    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

    // A call begins and ends on the module's thread; its statements may run until the time
    // limit after beginCall() (no limit when it is 0).
    void beginCall();
    void endCall();

    // True when the running statement must stop.
    bool mustStop() const;
    // The text of the error a stopped statement reports.
    QString reason() const;

private:
    static qint64 now();

    const int m_timeLimitMs;
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_deadline{0}; // steady-clock milliseconds; 0 outside a call
};

} // namespace engine
