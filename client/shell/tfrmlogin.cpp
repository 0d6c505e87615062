/*
 * Signs an operator in against the account set already chosen in loginState(), which therefore has
 * to be filled before the dialog is created. The constructor builds the controls, binds the
 * connection and loads the user list, and m_usable records whether both server calls worked. The
 * first show runs prepare(), which fills in the remembered code; check() sends code and password
 * and stores the operator in loginState(). Accepting and rejecting both pass through done(), which
 * saves the code. Work that can throw runs inside guarded(), whose result steers what follows.
 */
#include "client/shell/tfrmlogin.h"

#include "client/data/tdata.h"
#include "client/shell/clientpaths.h"
#include "client/shell/enterastab.h"
#include "client/shell/inifile.h"
#include "client/shell/loginstate.h"
#include "client/shell/pictures.h"
#include "client/shell/shellmessages.h"
#include "client/shell/tfrmroot.h"
#include "client/shell/valueroutines.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"

#include <QCborArray>
#include <QCborMap>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {

const QString kTitle = QStringLiteral("系统登录");

// Password boxes show "*" for each character.
class StarPasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        // The hint's return value is the character code to draw; all other hints go to the wrapped
        // style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

TfrmLogin::TfrmLogin(clientdata::TData &data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_data(data)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("用户登录"));

    auto *form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(10);
    form->addWidget(new QLabel(QStringLiteral("用户代码:"), this), 0, 0);
    cbCode = new QComboBox(this);
    cbCode->setObjectName(QStringLiteral("cbCode"));
    cbCode->setEditable(true);
    // A typed code is not added to the list. It need not be in the list either, since the server
    // judges whatever text is in the box.
    cbCode->setInsertPolicy(QComboBox::NoInsert);
    m_users = new QStandardItemModel(0, 2, this);
    m_users->setHorizontalHeaderLabels({QStringLiteral("用户代码"), QStringLiteral("用户名称")});
    // The table serves as the drop-down, so code and name are shown side by side, while model
    // column 0 supplies the text of the edit box.
    auto *list = new QTableView(cbCode);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->setMinimumWidth(220);
    cbCode->setModel(m_users);
    cbCode->setView(list);
    cbCode->setModelColumn(0);
    form->addWidget(cbCode, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("登录密码:"), this), 1, 0);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    auto *stars = new StarPasswordStyle;
    // QWidget::setStyle does not take ownership, so the style is made a child of the password box
    // and goes with it.
    stars->setParent(edtPassword);
    edtPassword->setStyle(stars);
    form->addWidget(edtPassword, 1, 1);

    auto *hint = new QFrame(this);
    hint->setFrameShape(QFrame::StyledPanel);
    auto *hintLayout = new QHBoxLayout(hint);
    auto *picture = new QLabel(hint);
    picture->setPixmap(pictures::loginPicture());
    hintLayout->addWidget(picture);
    auto *hintTexts = new QVBoxLayout;
    hintTexts->setSpacing(4);
    hintTexts->addStretch();
    hintTexts->addWidget(new QLabel(QStringLiteral("初始密码为空"), hint));
    hintTexts->addWidget(new QLabel(QStringLiteral("直接确定即可"), hint));
    hintTexts->addStretch();
    hintLayout->addLayout(hintTexts);
    hintLayout->addStretch();

    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOk, btnCancel})
        b->setAutoDefault(true); // Enter on a button presses it
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    setTabOrder(cbCode, edtPassword);
    setTabOrder(edtPassword, btnOk);
    setTabOrder(btnOk, btnCancel);
    setFixedSize(300, 220);

    connect(cbCode, &QComboBox::editTextChanged, this, &TfrmLogin::updateOk);
    connect(btnOk, &QPushButton::clicked, this, &TfrmLogin::check);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new EnterAsTab(this, EnterAsTab::ButtonsKeepEnter);

    // Bind this connection to the chosen account set; the server answers 0 or -1.
    int answer = -1;
    // If the call throws, the answer keeps its starting value of -1 and counts as a refusal.
    guarded(this, [&] { answer = m_data.cn().connectAct(loginState().accountNo); });
    m_usable = answer == 0;
    // Without a user list the dialog is unusable too, even though the account set was bound.
    if (m_usable)
        m_usable = guarded(this, [this] {
            const QCborArray users = m_data.cn().call(QStringLiteral("GetUsers")).toArray();
            for (const QCborValue &u : users) {
                const QCborMap m = u.toMap();
                m_users->appendRow({new QStandardItem(m.value(QStringLiteral("uCode")).toString()),
                                    new QStandardItem(m.value(QStringLiteral("uName")).toString())});
            }
        });
    cbCode->setEnabled(m_usable);
    edtPassword->setEnabled(m_usable);
    btnOk->setEnabled(false);
    // A combo box selects the first row inserted into an empty model. Clearing index and text
    // makes the dialog start blank instead of with the first user.
    cbCode->setCurrentIndex(-1);
    cbCode->setEditText(QString());
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
    // prepare() runs on the first show only; a later one just centres the dialog. The flag also
    // tells done() that the dialog was really on screen.
    if (!m_shown) {
        m_shown = true;
        prepare();
    }
}

void TfrmLogin::prepare()
{
    const bool ok = guarded(this, [this] {
        if (!QDir().mkpath(ClientPaths::systemDir()))
            throw common::Error(QStringLiteral("不能创建文件夹 %1。")
                                    .arg(QDir::toNativeSeparators(ClientPaths::systemDir())));
        LoginState &state = loginState();
        // The computer name is the section under which the code is kept in the ini file, so it has
        // to be set before the read below and is used again in done().
        state.computerName = GetComputerNameText();
        QString code =
            IniFile(ClientPaths::loginIniFile()).readString(state.computerName, QStringLiteral("uCode"));
        if (code.isEmpty())
            code = QStringLiteral("SYS");
        cbCode->setEditText(code);
    });
    if (!ok) {
        // The rejection waits for the event loop, so the dialog is not closed in the middle of its
        // own show event.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Sets the button from the final text, whether or not setEditText caused a change signal.
    updateOk();
    if (cbCode->currentText().isEmpty())
        cbCode->setFocus();
    else
        edtPassword->setFocus();
}

// Both conditions are needed: on an unusable dialog, text in the code box must not enable the
// button.
void TfrmLogin::updateOk() { btnOk->setEnabled(m_usable && !cbCode->currentText().isEmpty()); }

// The outcome is carried out of the guarded block in loggedIn, and the dialog is closed only after
// the block has ended. A call that throws raises neither counter by itself, so a lost connection
// does not use up an attempt.
void TfrmLogin::check()
{
    bool loggedIn = false;
    guarded(this, [&] {
        const auto answer = m_data.cn().login(cbCode->currentText(), edtPassword->text());
        // Status 0 is success and 2 a wrong password; any other status is reported and counted as
        // an invalid code. The focus goes to the box that has to be corrected.
        if (answer.status == 0) {
            LoginState &state = loginState();
            state.operatorId = answer.id;
            state.operatorCode = answer.code;
            state.operatorName = answer.name;
            state.operatorGroup = answer.group;
            state.setOperatorPassword(edtPassword->text());
            loggedIn = true;
            return;
        }
        if (answer.status == 2) {
            widgets::MessageBox::error(this, kTitle, QStringLiteral("无效的密码, 请重新输入!"));
            ++m_passwordFailures;
            edtPassword->setFocus();
        } else {
            widgets::MessageBox::error(this, kTitle, QStringLiteral("无效的用户代码,请重新输入!"));
            ++m_codeFailures;
            cbCode->setFocus();
        }
    });
    if (loggedIn)
        accept();
    else if (m_codeFailures > 4 || m_passwordFailures > 4)
        reject();
}

// QDialog's accept() and reject() both end in done(), so saving here covers the buttons, Esc and
// the window's close box alike.
void TfrmLogin::done(int r)
{
    // The code is remembered for this computer whatever the outcome, even after a failed login.
    if (m_shown && !loginState().computerName.isEmpty()) {
        const bool written = guarded(this, [this] {
            IniFile(ClientPaths::loginIniFile())
                .writeString(loginState().computerName, QStringLiteral("uCode"), cbCode->currentText());
        });
        // A failed write turns the result into a rejection, even after a login the server
        // accepted.
        if (!written)
            r = QDialog::Rejected;
    }
    QDialog::done(r);
}

} // namespace shell
