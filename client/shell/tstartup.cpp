#include "client/shell/tstartup.h"

#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/shell/tfrmlogin.h"
#include "client/shell/tfrmmain.h"
#include "client/shell/tfrmmdiclient.h"
#include "client/shell/tfrmseveradress.h"
#include "client/shell/tfrmstart.h"
#include "client/shell/tfrmztlogin.h"
#include "common/error.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

namespace shell {

TStartup::TStartup() = default;

TStartup::~TStartup()
{
    m_main.reset();
    m_start.reset();
    m_modules.reset();
}

int TStartup::exec(QDialog &dialog) { return m_runDialog ? m_runDialog(dialog) : dialog.exec(); }

bool TStartup::start()
{
    // 1. The start picture, on screen for the whole wait; nothing else happens meanwhile.
    m_start = std::make_unique<TfrmStart>();
    m_start->show();
    m_start->repaint();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < m_pictureMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(10);
    }

    bool ok = false;
    try {
        ok = run();
    } catch (const common::Error &e) {
        showError(nullptr, e.message());
    } catch (const std::exception &e) {
        showError(nullptr, QString::fromLocal8Bit(e.what()));
    }
    if (!ok)
        stop();
    // 7. The start picture goes; the main window runs the event loop.
    m_start.reset();
    return ok;
}

bool TStartup::run()
{
    // 2. The data modules.
    m_modules = std::make_unique<DataModules>();

    // 3. The server address.
    {
        TFrmSeverAdress address;
        if (exec(address) != QDialog::Accepted)
            return false;
    }
    // 4. The account set: creating the dialog runs the connect step.
    {
        TfrmZTLogin accounts(m_modules->data());
        if (!accounts.isUsable() || exec(accounts) != QDialog::Accepted)
            return false;
    }
    // 5. The login: creating the dialog binds the account set.
    {
        TfrmLogin login(m_modules->data());
        if (!login.isUsable() || exec(login) != QDialog::Accepted)
            return false;
    }
    // 6. The main window, then the navigator inside it.
    m_start->repaint();
    m_main = std::make_unique<TfrmMain>();
    new TfrmMDIClient(m_main.get());
    m_main->showMaximized();
    return true;
}

void TStartup::stop()
{
    m_main.reset();
    m_modules.reset();
}

} // namespace shell
