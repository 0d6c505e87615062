#pragma once

#include <QSize>
#include <QString>

namespace shell {

// `client --screenshot FILE [--window NAME]`: logs in without dialogs and saves a PNG of the main
// window with the navigator, or of one named window: a start-up window (TfrmStart, About,
// TFrmSeverAdress, TfrmZTLogin, TfrmLogin), TfrmMain, TfrmMDIClient, or a function window by its
// menu name or class name as registered in the WindowRegistry.
struct ScreenshotOptions {
    QString file;
    QString window;
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 2110;
    QString account = QStringLiteral("demo");
    QString user = QStringLiteral("SYS");
    QString password;
    QSize size = QSize(1200, 800); // of the main window
    bool windowSized = false;      // the size was asked for: a named window takes it too
    int page = 0;                  // the navigator page shown (0 基本资料 … 8 系统管理)
};

// Returns the program's exit code; failures are written to stderr.
int takeScreenshot(const ScreenshotOptions &options);

} // namespace shell
