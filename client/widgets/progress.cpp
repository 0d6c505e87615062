/*
 * Shows a progress dialog for long work, created lazily from within step(). The work calls step()
 * repeatedly; it reports to the observer, checks for a cancel, and only when enough time has
 * passed repaints and processes events. fetchAll() drives the same step() from the dataset's
 * packet callback. Once m_cancelled is set nothing resets it, so later steps keep returning false.
 */
#include "client/widgets/progress.h"

#include "client/data/clientdataset.h"

#include <QApplication>
#include <QProgressDialog>

#include <limits>

namespace widgets {

namespace {

Progress::Observer &observer()
{
    static Progress::Observer o;
    return o;
}

// Repaints and clicks are taken this often; in between a step costs a clock reading.
constexpr qint64 kPaintEveryMs = 50;
// QProgressDialog counts in int.
constexpr qint64 kMaxBar = std::numeric_limits<int>::max();

} // namespace

Progress::Progress(QWidget *parent, const QString &text, bool cancellable)
    : m_parent(parent)
    , m_text(text)
    , m_cancellable(cancellable)
{
    // The delay before the dialog appears counts from construction, not from the first step.
    m_started.start();
}

Progress::~Progress() { delete m_dialog; }

void Progress::setObserver(Observer o) { observer() = std::move(o); }

void Progress::setText(const QString &text)
{
    m_text = text;
    if (m_dialog)
        m_dialog->setLabelText(text);
}

void Progress::setTotal(qint64 total)
{
    // A negative total counts as unknown. With a total of 0 the range below is 0 to 0, which Qt
    // draws as a busy bar.
    m_total = std::max<qint64>(total, 0);
    if (m_dialog)
        m_dialog->setRange(0, int(std::min(m_total, kMaxBar)));
}

void Progress::cancel()
{
    if (m_cancellable)
        m_cancelled = true;
}

void Progress::show()
{
    m_dialog = new QProgressDialog(m_text, QString(), 0, int(std::min(m_total, kMaxBar)), m_parent);
    m_dialog->setWindowTitle(QStringLiteral("请稍候"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Without these two, QProgressDialog would reset and hide itself when the value reaches the
    // maximum, though the work may still go on.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // step() has already done the waiting, so the dialog adds no delay of its own.
    m_dialog->setMinimumDuration(0);
    m_dialog->setMinimumWidth(320);
    if (m_cancellable)
        m_dialog->setCancelButtonText(QStringLiteral("取消"));
    else
        m_dialog->setCancelButton(nullptr);
    m_dialog->show();
}

bool Progress::step(qint64 done)
{
    // Runs before the cancel and time checks, so an observer sees even the steps that paint
    // nothing, and its cancel() takes effect in this same call.
    if (observer())
        observer()(*this, done);
    if (m_cancelled)
        return false;
    const qint64 now = m_started.elapsed();
    // With steps at 480, 510, 540 and 565 ms, the first is too early, the second shows the dialog,
    // the third comes only 30 ms after that paint and is skipped, and the fourth paints again.
    // m_lastPaint is -1 until the first paint.
    if (now < kShowAfterMs || (m_lastPaint >= 0 && now - m_lastPaint < kPaintEveryMs))
        return true;
    m_lastPaint = now;
    if (!m_dialog)
        show();
    // a known total fills the bar; an unknown one keeps it busy
    if (m_total > 0)
        m_dialog->setValue(int(std::min({done, m_total, kMaxBar})));
    QCoreApplication::processEvents();
    if (m_cancellable && m_dialog->wasCanceled())
        m_cancelled = true;
    return !m_cancelled;
}

bool Progress::fetchAll(clientdata::ClientDataSet &ds)
{
    if (!ds.isActive() || ds.allFetched())
        return !m_cancelled;
    // Kept because setText() overwrites m_text at each packet; the count is always appended to
    // this original and not to the previous count.
    const QString text = m_text;
    const bool whole = ds.fetchAll(
        [&](int rows) {
            setText(text + QStringLiteral("已读取 %1 行").arg(rows));
            return step(rows);
        },
        kRowsPerPacket);
    setText(text);
    // a cancel after the last packet still counts: the user asked to stop
    return whole && !m_cancelled;
}

} // namespace widgets
