/*
 * Manages the server's account sets from a grid with menu commands, and carries their data to and
 * from local files. Creating, deleting and renaming each take the user's input, make one server
 * call and reload the grid once it succeeds. backup() and restore() use none of the dialog's
 * members and transfer a file in pieces, each placed by its byte offset. Creating and deleting
 * report a failed server call themselves, while the other operations let common::Error pass to
 * their caller.
 */
#include "client/shell/tfrmztmanager.h"

#include "client/data/clientdataset.h"
#include "client/data/datasetmodel.h"
#include "client/data/tdata.h"
#include "client/shell/accountsetlist.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/pictures.h"
#include "client/shell/productsettings.h"
#include "client/shell/shellmessages.h"
#include "client/shell/tfrmroot.h"
#include "client/shell/tnewztfrm.h"
#include "client/widgets/messagebox.h"
#include "client/widgets/modalrunner.h"
#include "common/error.h"

#include <QCborMap>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// A cancelled dialog gives an empty string, which backup() and restore() take as the order to
// stop. The overwrite question is switched off because backup() turns down an existing file
// itself.
QString askForFile(QWidget *parent, bool save, const QString &suggested)
{
    return save ? QFileDialog::getSaveFileName(parent, QStringLiteral("备份数据"), suggested,
                                               QStringLiteral("数据库文件 (*.db)"), nullptr,
                                               QFileDialog::DontConfirmOverwrite)
                : QFileDialog::getOpenFileName(parent, QStringLiteral("恢复数据"), suggested,
                                               QStringLiteral("数据库文件 (*.db)"));
}

// One chooser for the whole program, created on first use and empty until setFileChooser() fills
// it.
TfrmZTManager::FileChooser &customChooser()
{
    static TfrmZTManager::FileChooser c;
    return c;
}

QString chooseFile(QWidget *parent, bool save, const QString &suggested)
{
    // A chooser that has been set replaces both the save and the open dialog; setting an empty
    // function brings the standard dialogs back.
    return customChooser() ? customChooser()(parent, save, suggested) : askForFile(parent, save, suggested);
}

QCborValue call(const QString &method, const QCborMap &params = {})
{
    return Data().cn().call(method, params);
}

} // namespace

void TfrmZTManager::setFileChooser(FileChooser c) { customChooser() = std::move(c); }

TfrmZTManager::TfrmZTManager(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_accounts(accountSetList(Data().cn()))
{
    setObjectName(QStringLiteral("frmZTManager"));
    setWindowTitle(QStringLiteral("帐套管理"));
    auto *layout = accountSetLayout(this);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmAccounts"));
    // Each row ties a menu entry to the method it runs, so a further command needs only another
    // row with a method of the same signature.
    const struct {
        const char *name, *caption;
        bool (TfrmZTManager::*run)();
    } commands[] = {{"mnuNewZT", "新建帐套...", &TfrmZTManager::newAccountSet},
                    {"mnuDelZT", "删除帐套....", &TfrmZTManager::deleteAccountSet},
                    {"mnuEditZT", "修改帐套名称....", &TfrmZTManager::renameAccountSet}};
    for (const auto &c : commands) {
        QAction *a = menu->addAction(QString::fromUtf8(c.caption));
        a->setObjectName(QString::fromUtf8(c.name));
        // The method pointer is copied because the lambda outlives the local table.
        const auto run = c.run;
        // The command's bool result is dropped here. Errors that a command lets through, such as
        // those of reload(), end up in guarded().
        connect(a, &QAction::triggered, this,
                [this, run] { guarded(this, [this, run] { (this->*run)(); }); });
    }
    m_manage = new QToolButton(this);
    m_manage->setObjectName(QStringLiteral("btnManage"));
    m_manage->setText(QStringLiteral("帐套管理"));
    m_manage->setMenu(menu);
    // The button has no action of its own, so a click opens the menu at once; the grid's context
    // menu is the same object.
    m_manage->setPopupMode(QToolButton::InstantPopup);
    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(10, 6, 10, 0);
    tools->addWidget(m_manage);
    tools->addStretch();
    layout->addLayout(tools);

    m_grid = accountSetGrid(this, m_accounts.get(), m_model);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &pos) { menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
    auto *gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(10, 6, 10, 0);
    gridRow->addWidget(m_grid);
    layout->addLayout(gridRow, 1);

    m_close = new QPushButton(QStringLiteral("关闭(&O)"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 8, 10, 0);
    buttons->addStretch();
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(333, 320);
}

TfrmZTManager::~TfrmZTManager()
{
    // m_accounts is a member and would be destroyed before QDialog gets to its child widgets, so
    // the grid has to be deleted by hand first.
    delete m_grid; // the model goes with the grid, before the dataset it shows
}

void TfrmZTManager::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    guarded(this, [this] { reload(); });
}

void TfrmZTManager::reload()
{
    // The dataset stays open between commands, so it is closed first to make open() fetch the list
    // again. The selection returns to the first row, whichever row was current before.
    if (m_accounts->isActive())
        m_accounts->close();
    m_accounts->open();
    if (!m_accounts->isEmpty()) {
        m_accounts->first();
        m_grid->setCurrentIndex(m_model->index(0, 0));
        m_grid->setFocus();
    }
}

bool TfrmZTManager::newAccountSet()
{
    TNewZTFrm dialog(TNewZTFrm::Mode::New, this);
    if (widgets::execModal(dialog) != QDialog::Accepted)
        return false;
    QCborMap p;
    p.insert(QStringLiteral("code"), dialog.edtCode->text().trimmed());
    p.insert(QStringLiteral("name"), dialog.edtName->text().trimmed());
    p.insert(QStringLiteral("companyName"), dialog.edtCompany->text().trimmed());
    try {
        call(QStringLiteral("CreateAccountSet"), p);
    } catch (const common::Error &e) {
        showError(this, QStringLiteral("新建帐套出错！") + u'\n' + e.message());
        return false;
    }
    // This stands outside the try block, so a failure to read the list is not reported as a
    // failure to create the account set.
    reload();
    return true;
}

bool TfrmZTManager::deleteAccountSet()
{
    // Without a row there is no account set to act on, and the field reads below need a current
    // one.
    if (!m_accounts->isActive() || m_accounts->isEmpty())
        return false;
    const QString code = m_accounts->field(u"AccountNo")->asString();
    // The account set of the current login is refused here, before the question and without asking
    // the server.
    if (code == loginState().accountNo) {
        widgets::MessageBox::error(this, QStringLiteral("错误"),
                                   QStringLiteral("删除帐套出错，帐套正在使用！"));
        return false;
    }
    if (!widgets::MessageBox::question(this, QStringLiteral("提醒"),
                                       QStringLiteral("真的要删除<")
                                           + m_accounts->field(u"AccountName")->asString()
                                           + QStringLiteral(">帐套吗？")))
        return false;
    QCborMap p;
    p.insert(QStringLiteral("code"), code);
    try {
        call(QStringLiteral("DeleteAccountSet"), p);
    } catch (const common::Error &e) {
        widgets::MessageBox::error(this, QStringLiteral("错误"), e.message());
        return false;
    }
    reload();
    return true;
}

bool TfrmZTManager::renameAccountSet()
{
    if (!m_accounts->isActive() || m_accounts->isEmpty())
        return false;
    TNewZTFrm dialog(TNewZTFrm::Mode::Rename, this);
    // The box starts with the present name, so the user edits it rather than typing it anew.
    dialog.edtName->setText(m_accounts->field(u"AccountName")->asString());
    if (widgets::execModal(dialog) != QDialog::Accepted)
        return false;
    QCborMap p;
    // The number identifies the account set and stays as it is; only the name is sent as a new
    // value.
    p.insert(QStringLiteral("code"), m_accounts->field(u"AccountNo")->asString());
    p.insert(QStringLiteral("name"), dialog.edtName->text().trimmed());
    // There is no handler here: an error skips the reload and goes to the guarded() call around
    // the menu command.
    call(QStringLiteral("RenameAccountSet"), p);
    reload();
    return true;
}

void TfrmZTManager::backup(QWidget *parent)
{
    // The server makes the backup before the user is asked for a place, because its answer holds
    // the file name. That name is both the suggestion in the dialog and the key for the download
    // requests.
    const QCborMap made = call(QStringLiteral("BackupAccountSet")).toMap();
    const QString file = made.value(QStringLiteral("file")).toString();
    const QString target = chooseFile(parent, true, file);
    // an existing file of that name is never overwritten
    if (target.isEmpty() || QFileInfo::exists(target))
        return;
    // QSaveFile writes to a temporary file and puts it in place only on commit(), so an error
    // thrown halfway leaves no partial backup under the chosen name.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw common::Error(QStringLiteral("不能写入“%1”。").arg(target));
    qint64 offset = 0;
    // The server decides the size of each piece, and the offset grows by what really arrived:
    // pieces of 1000, 1000 and 300 bytes are requested at 0, 1000 and 2000.
    for (;;) {
        QCborMap p;
        p.insert(QStringLiteral("file"), file);
        p.insert(QStringLiteral("offset"), offset);
        const QCborMap chunk = call(QStringLiteral("DownloadBackup"), p).toMap();
        const QByteArray data = chunk.value(QStringLiteral("data")).toByteArray();
        if (out.write(data) != data.size())
            throw common::Error(QStringLiteral("不能写入“%1”。").arg(target));
        offset += data.size();
        // The end is tested after writing, since the last piece may carry data together with its
        // eof mark. An empty piece ends the loop too; the offset would stand still and the same
        // request would repeat.
        if (chunk.value(QStringLiteral("eof")).toBool() || data.isEmpty())
            break;
    }
    // Writing can still fail at this point, for example while the data is flushed or the file
    // renamed, so success is known only after this call.
    if (!out.commit())
        throw common::Error(QStringLiteral("不能写入“%1”。").arg(target));
}

void TfrmZTManager::restore(QWidget *parent)
{
    const QString source = chooseFile(parent, false, QString());
    if (source.isEmpty())
        return;
    // The source file is chosen first, then the code and name of the account set. Cancelling
    // either dialog returns before anything has been sent.
    TNewZTFrm dialog(TNewZTFrm::Mode::Restore, parent);
    if (widgets::execModal(dialog) != QDialog::Accepted)
        return;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw common::Error(QStringLiteral("新建帐套出错！不能读取“%1”。").arg(source));
    // A piece is at most 4194304 bytes: a file of 10485760 bytes goes out at offsets 0, 4194304
    // and 8388608, the last piece holding 2097152 bytes.
    constexpr qint64 kChunk = 4 * 1024 * 1024;
    qint64 offset = 0;
    // The test comes at the end, so an empty file still sends one empty piece at offset 0.
    do {
        const QByteArray data = in.read(kChunk);
        QCborMap p;
        p.insert(QStringLiteral("offset"), offset);
        p.insert(QStringLiteral("data"), data);
        call(QStringLiteral("UploadRestore"), p);
        offset += data.size();
    } while (!in.atEnd());
    // The restore itself is requested only after the whole file has been uploaded; an error in the
    // loop leaves the method before this point.
    QCborMap p;
    p.insert(QStringLiteral("code"), dialog.edtCode->text().trimmed());
    p.insert(QStringLiteral("name"), dialog.edtName->text().trimmed());
    call(QStringLiteral("RestoreAccountSet"), p);
    widgets::MessageBox::information(parent, QStringLiteral("恢复数据"), QStringLiteral("帐套恢复完成。"));
}

} // namespace shell
