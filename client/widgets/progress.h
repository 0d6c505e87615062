#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace clientdata {
class ClientDataSet;
}

namespace widgets {

// The progress of long work done in a window (reading every row of a big grid, an export; later an
// import, a backup, a report): a dialog that comes up only once the work has taken longer than a
// moment, with the work's text, a bar (of a total, or busy while the total is unknown) and, where
// stopping half-way leaves nothing half-done, a "取消" button. The work calls step() as it goes;
// step() is cheap between repaints, lets the dialog repaint and take the click (the dialog is
// application-modal, so nothing else takes input meanwhile) and returns false once the user has
// cancelled. The dialog goes with the object.
class Progress
{
public:
    static constexpr int kShowAfterMs = 500;
    static constexpr int kRowsPerPacket = 2000; // rows of one request in fetchAll()

    Progress(QWidget *parent, const QString &text, bool cancellable);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // The count that step() goes to; 0 while it is not known.
    void setTotal(qint64 total);
    qint64 total() const { return m_total; }
    bool cancellable() const { return m_cancellable; }

    // The work has done `done` (of the total); false once the user has cancelled.
    bool step(qint64 done);
    bool cancelled() const { return m_cancelled; }
    // Cancels as the button does (tests; a cancellable work only).
    void cancel();
    bool shown() const { return m_dialog != nullptr; }

    // Reads the rows of the dataset not fetched yet, a packet at a time, showing the count read;
    // false when cancelled (the rows read so far stay and the dataset stays usable).
    bool fetchAll(clientdata::ClientDataSet &ds);

    // Tests see every step (the progress, the count) and may cancel at one.
    using Observer = std::function<void(Progress &, qint64 done)>;
    static void setObserver(Observer observer);

private:
    void show();

    QPointer<QWidget> m_parent;
    QString m_text;
    bool m_cancellable;
    bool m_cancelled = false;
    qint64 m_total = 0;
    QElapsedTimer m_started;
    qint64 m_lastPaint = -1;
    QProgressDialog *m_dialog = nullptr;
};

} // namespace widgets
