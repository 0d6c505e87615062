/*
 * Holds the routines that combine a lookup or a window with feedback to the user. BillNoToID and
 * CheckReference leave the rule itself to billNoDigits and referenceCheck, and add the query and
 * the message. ShowModalForm runs dialogs and plain windows alike and deals with windows that
 * delete themselves.
 */
#include "client/shell/shellroutines.h"

#include "client/data/clientdataset.h"
#include "client/shell/shellmessages.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/modalrunner.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>

#include <memory>

namespace shell {

qint64 BillNoToID(const QString &billNo)
{
    // Callers must take 0 as "no bill", since the message has already been shown.
    const std::optional<qint64> id = billNoDigits(billNo);
    if (!id) {
        showMessage(nullptr, QStringLiteral("单号格式错误！"));
        return 0;
    }
    return *id;
}

bool CheckReference(const QString &kind, const QString &key)
{
    const ReferenceCheck check = referenceCheck(kind, key);
    clientdata::ClientDataSet *ds = GetPoolDataSet();
    // Closed before the new command text is set, so that no rows of an earlier query remain.
    ds->close();
    ds->setCommandText(check.sql);
    ds->open();
    bool referenced = false;
    // The query may return several rows; one with a first column above 0 is enough. Counts of 0, 0
    // and 3 stop at the third row.
    for (ds->first(); !ds->eof(); ds->next())
        if (ds->fieldCount() > 0 && ds->fieldAt(0)->asFloat() > 0) {
            referenced = true;
            break;
        }
    ds->close();
    if (referenced)
        widgets::MessageBox::warning(nullptr, QStringLiteral("资料删除失败"), check.message);
    return referenced;
}

namespace {

// Ends a local event loop when the watched window closes or hides.
class CloseWatcher : public QObject
{
public:
    explicit CloseWatcher(QEventLoop *loop)
        : m_loop(loop)
    { }
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Hide is watched as well because a window can be hidden without a close event. Returning
        // false lets the event go on to the window.
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};

} // namespace

bool ShowModalForm(const WindowFactory &create, QWidget *parent)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<QWidget> window;
    try {
        window.reset(create(parent));
    } catch (...) {
        // Override cursors stack, so the one set above must be taken off on the failure path too,
        // or the hourglass would stay.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    if (!window)
        return false;
    // Turns null if the window is destroyed while it is shown, for instance by
    // Qt::WA_DeleteOnClose.
    QPointer<QWidget> guard = window.get();
    bool ok = false;
    if (auto *dialog = qobject_cast<QDialog *>(window.get())) {
        ok = widgets::execModal(*dialog) == QDialog::Accepted;
    } else {
        // A widget created with a parent would otherwise appear inside it. The modality has to be
        // set before show() to take effect. On this path the result stays false.
        window->setWindowFlag(Qt::Window, true);
        window->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        CloseWatcher watcher(&loop);
        window->installEventFilter(&watcher);
        window->show();
        loop.exec();
        if (guard)
            window->removeEventFilter(&watcher);
    }
    // Gives up ownership without deleting; the unique_ptr would otherwise free the window a second
    // time.
    if (!guard)
        (void)window.release(); // the window deleted itself when it closed
    return ok;
}

} // namespace shell
