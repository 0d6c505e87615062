/*
 * Times a call against a steady-clock deadline that beginCall() sets and endCall() clears, while
 * mustStop() polls it together with the cancel flag.
 */
#include "server/engine/statementwatch.h"

#include <chrono>

namespace engine {

StatementWatch::StatementWatch(int timeLimitMs)
    : m_timeLimitMs(timeLimitMs)
{ }

qint64 StatementWatch::now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void StatementWatch::beginCall()
{
    // A stored 0 means no deadline, so with a limit of 0 only cancel() can stop a statement.
    m_deadline.store(m_timeLimitMs > 0 ? now() + m_timeLimitMs : 0, std::memory_order_relaxed);
}

void StatementWatch::endCall() { m_deadline.store(0, std::memory_order_relaxed); }

bool StatementWatch::mustStop() const
{
    if (cancelled())
        return true;
    const qint64 deadline = m_deadline.load(std::memory_order_relaxed);
    return deadline > 0 && now() > deadline;
}

QString StatementWatch::reason() const
{
    if (cancelled())
        return QStringLiteral("连接已关闭，语句已停止。");
    // Rounds up to whole seconds: 1500 ms is reported as 2.
    return QStringLiteral("语句运行超过 %1 秒，已被服务器停止。").arg((m_timeLimitMs + 999) / 1000);
}

} // namespace engine
