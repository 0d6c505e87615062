#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace shell {

class DataModules;
class TfrmMain;
class TfrmStart;

// The client's start-up: the start picture for 2.5 s, the data modules, the server address, the
// connect step and the account set, the login, then the main window and the navigator. A cancel
// or failure on the way stops it: the data modules are freed and nothing more is shown. Only
// forward: a wrong address can be corrected only by starting again.
class TStartup
{
public:
    TStartup();
    ~TStartup(); // frees the main window before the data modules

    // How a modal dialog is run (exec() unless tests answer it); returns the dialog's result.
    using DialogRunner = std::function<int(QDialog &)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    void setStartPictureMilliseconds(int ms) { m_pictureMs = ms; }

    // Runs the sequence up to the main event loop; false when it stopped on the way.
    bool start();

    TfrmMain *mainWindow() const { return m_main.get(); }
    DataModules *dataModules() const { return m_modules.get(); }

private:
    bool run();
    void stop();
    int exec(QDialog &dialog);

    DialogRunner m_runDialog;
    int m_pictureMs = 2500;
    std::unique_ptr<TfrmStart> m_start;
    std::unique_ptr<DataModules> m_modules;
    std::unique_ptr<TfrmMain> m_main;
};

} // namespace shell
