/*
 * Drives a document form over two datasets of the shared data module, the header m_zb and its
 * lines m_mx. The constructor builds the widgets; the first show runs FormShow, which reads the
 * rights, installs the dataset hooks and loads the lines. From then on edits travel through the
 * hooks, which mark the document unsaved, call the overridable field handlers and keep the running
 * total. Saving checks and renumbers the lines, then sends lines and header together. Button
 * states derive from one another, so the methods that set them depend on their order.
 */
#include "client/documents/tfrmcomdj.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/data/scopedhooks.h"
#include "client/documents/inplaceitemlist.h"
#include "client/lookups/lookups.h"
#include "client/lookups/tfrmselectprice.h"
#include "client/shell/billno.h"
#include "client/shell/datamodules.h"
#include "client/shell/loginstate.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/shell/windowregistry.h"
#include "client/tables/tablewriter.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/gridexporter.h"
#include "client/widgets/gridprinter.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"
#include "common/wire.h"

#include <QAction>
#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace documents {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

namespace {

// Qt keeps override cursors on a stack, so each set needs its restore; the destructor does it on
// early returns and exceptions too.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A text that a line or header field shows as not entered: empty text, a number equal to 0, a
// date that is not set.
bool missing(const Field &f) { return shell::MustInputFields::isMissing(f); }

// A style may hand back a smaller picture than asked for, such as 16 by 16; it is scaled up so the
// buttons line up.
QIcon toolIcon(QStyle *style, QStyle::StandardPixmap which)
{
    const QPixmap pm = style->standardIcon(which).pixmap(QSize(24, 24));
    return QIcon(
        pm.size() == QSize(24, 24) ? pm : pm.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Packs a row by field name for the audit request. Calculated and long fields are left out.
QCborMap rowAsRead(const ClientDataSet &ds)
{
    QCborMap row;
    for (const Field *f : ds.fields())
        if (!f->isCalculated() && !f->isLong())
            row.insert(f->fieldName(), wire::toCbor(f->value()));
    return row;
}

// The number of a count of levels: CompanyInfo.fAuditNum, at least 1.
int companyAuditLevels()
{
    // A null setting reads as 0 and is raised to 1. With 0 levels an untouched document, at uFlag
    // 0, would already count as fully audited in SetAuditButton.
    const int n = int(shell::GetSQLValue(QStringLiteral("select fAuditNum from CompanyInfo")).toLongLong());
    return std::max(n, 1);
}

} // namespace

// The names become the object names of the actions, and buildActions derives the button names from
// them: aSave gives btnSave.
QString TfrmComDj::actionName(Action a)
{
    switch (a) {
    case Action::Prior: return QStringLiteral("aPrior");
    case Action::Next: return QStringLiteral("aNext");
    case Action::New: return QStringLiteral("aNew");
    case Action::Save: return QStringLiteral("aSave");
    case Action::Cancel: return QStringLiteral("aCancel");
    case Action::Del: return QStringLiteral("aDel");
    case Action::Insert: return QStringLiteral("aInsert");
    case Action::Delete: return QStringLiteral("aDelete");
    case Action::Audit: return QStringLiteral("aAudit");
    case Action::UnAudit: return QStringLiteral("aUnAudit");
    case Action::Refer: return QStringLiteral("aRefer");
    case Action::Print: return QStringLiteral("aPrint");
    case Action::Exit: return QStringLiteral("aExit");
    case Action::Preview: return QStringLiteral("aPreview");
    case Action::Modify: return QStringLiteral("aModify");
    case Action::First: return QStringLiteral("aFirst");
    case Action::Last: return QStringLiteral("aLast");
    case Action::Calendar: return QStringLiteral("aCalendar");
    case Action::Calculator: return QStringLiteral("aCalculator");
    case Action::Help: return QStringLiteral("aHelp");
    case Action::Copy: return QStringLiteral("aCopy");
    case Action::ExportExcel: return QStringLiteral("aExportExcel");
    case Action::Barcode: return QStringLiteral("aBarcode");
    }
    return {};
}

// The datasets belong to the data module; the form just borrows them. The three build steps depend
// on their order: setUpGrid needs the grid made by buildLayout and connects its context menu to
// the actions made by buildActions.
TfrmComDj::TfrmComDj(const catalogue::WindowKind &kind, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_caption(kind.caption)
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_zb = shell::Data().dataSet(kind.dataSet);
    m_mx = shell::Data().dataSet(kind.lines);
    buildLayout();
    buildActions();
    setUpGrid();
}

// The hooks capture this form, so they are taken off before the lines are closed; otherwise
// closing could call handlers of a form that is being destroyed.
TfrmComDj::~TfrmComDj()
{
    // FormClose: the module's datasets get their hooks back; the lines and the item list close.
    m_zbHooks.reset();
    m_mxHooks.reset();
    // The register's dataset is writable again once a view closes.
    if (m_zb)
        m_zb->setReadOnly(false);
    if (m_mx) {
        m_mx->setReadOnly(false);
        m_mx->close();
    }
    // findDataSet is tested for null here, so a form that goes without having used the item list
    // is covered.
    if (ClientDataSet *items = shell::Data().findDataSet(u"QProducts"))
        items->close();
}

// An unknown code falls back to the first variant; a kind without variants keeps its own caption.
// Call it before the form is shown, because FormShow copies the caption into the title label once.
void TfrmComDj::setVariant(const QString &code)
{
    m_variant = m_kind.variant(code);
    if (!m_variant && !m_kind.variants.isEmpty())
        m_variant = &m_kind.variants.first();
    if (m_variant) {
        m_caption = m_variant->caption;
        setWindowTitle(m_caption);
    }
}

// ---- layout ----

void TfrmComDj::buildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(24, 24));
    layout->addWidget(m_toolBar);

    // "Title" marks a heading not yet set: FormShow replaces it with the spaced caption just as
    // long as the label still reads so.
    m_title = new QLabel(QStringLiteral("Title"), this);
    m_title->setObjectName(QStringLiteral("Title"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("padding: 6px;"));
    layout->addWidget(m_title);

    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("PanelMain"));
    auto *mainLayout = new QHBoxLayout(main);
    mainLayout->setContentsMargins(8, 4, 8, 4);
    m_headerPanel = new QWidget(main);
    m_headerPanel->setObjectName(QStringLiteral("PanelZb"));
    m_headerPanel->setAutoFillBackground(true);
    QPalette white = m_headerPanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_headerPanel->setPalette(white);
    m_headerGrid = new QGridLayout(m_headerPanel);
    m_headerGrid->setHorizontalSpacing(10);
    m_headerGrid->setVerticalSpacing(6);
    mainLayout->addWidget(m_headerPanel, 1);
    m_status = new QLabel(QStringLiteral("草稿"), main);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    QFont statusFont = m_status->font();
    statusFont.setPixelSize(22);
    statusFont.setBold(true);
    m_status->setFont(statusFont);
    m_status->setStyleSheet(QStringLiteral("color: red; padding: 0 12px;"));
    mainLayout->addWidget(m_status, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(main);

    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(m_grid, 1);

    m_barcodePanel = new QWidget(this);
    m_barcodePanel->setObjectName(QStringLiteral("PanelBarcode"));
    auto *barcodeLayout = new QHBoxLayout(m_barcodePanel);
    barcodeLayout->setContentsMargins(8, 4, 8, 4);
    barcodeLayout->addWidget(new QLabel(QStringLiteral("条码:"), m_barcodePanel));
    m_barcodeEdit = new QLineEdit(m_barcodePanel);
    m_barcodeEdit->setObjectName(QStringLiteral("BarcodeEdit"));
    barcodeLayout->addWidget(m_barcodeEdit, 1);
    // A code that was refused stays in the edit for correction; it is cleared after a successful
    // entry.
    connect(m_barcodeEdit, &QLineEdit::returnPressed, this, [this] {
        const QString code = m_barcodeEdit->text().trimmed();
        if (!code.isEmpty() && enterBarcode(code))
            m_barcodeEdit->clear();
    });
    m_barcodePanel->hide();
    layout->addWidget(m_barcodePanel);
}

void TfrmComDj::buildActions()
{
    QStyle *s = style();
    struct Def {
        Action id;
        const char *text, *button;
        QList<QKeySequence> keys;
        QStyle::StandardPixmap icon;
    };
    const QList<Def> defs{
        {Action::Prior, "前单", "", {QKeySequence(Qt::CTRL | Qt::Key_Up)}, QStyle::SP_ArrowUp},
        {Action::Next, "后单", "", {QKeySequence(Qt::CTRL | Qt::Key_Down)}, QStyle::SP_ArrowDown},
        {Action::New, "新增(&N)", "新增", {QKeySequence(Qt::CTRL | Qt::Key_N)}, QStyle::SP_FileIcon},
        {Action::Save, "保存(&S)", "保存", {QKeySequence(Qt::CTRL | Qt::Key_S)}, QStyle::SP_DialogSaveButton},
        {Action::Cancel, "取消(&C)", "取消", {}, QStyle::SP_DialogCancelButton},
        {Action::Del, "整单删除(&D)", "删除", {QKeySequence(Qt::CTRL | Qt::Key_D)}, QStyle::SP_TrashIcon},
        {Action::Insert,
         "增加项目(&A)",
         "增行",
         {QKeySequence(Qt::Key_Insert)},
         QStyle::SP_FileDialogNewFolder},
        {Action::Delete,
         "删除项目(&E)",
         "删行",
         {QKeySequence(Qt::CTRL | Qt::Key_Delete)},
         QStyle::SP_DialogDiscardButton},
        {Action::Audit, "审核", "", {}, QStyle::SP_DialogApplyButton},
        {Action::UnAudit, "反审", "", {}, QStyle::SP_BrowserReload},
        {Action::Refer, "引入", "", {}, QStyle::SP_FileDialogContentsView},
        {Action::Print, "打印(&P)", "打印", {QKeySequence(Qt::CTRL | Qt::Key_P)}, QStyle::SP_ComputerIcon},
        {Action::Exit, "返回", "返回", {QKeySequence(Qt::Key_Escape)}, QStyle::SP_DialogCloseButton},
        {Action::Preview, "退出", "", {}, QStyle::SP_DialogCloseButton},
        {Action::Modify, "修改", "", {}, QStyle::SP_FileDialogDetailedView},
        {Action::First,
         "第一张单(&F)",
         "",
         {QKeySequence(Qt::CTRL | Qt::Key_Home)},
         QStyle::SP_MediaSkipBackward},
        {Action::Last,
         "最后一张单(&L)",
         "",
         {QKeySequence(Qt::CTRL | Qt::Key_End)},
         QStyle::SP_MediaSkipForward},
        {Action::Calendar, "万年历(&C)", "", {}, QStyle::SP_FileDialogInfoView},
        {Action::Calculator, "计算器(&A)", "", {QKeySequence(Qt::Key_F11)}, QStyle::SP_ComputerIcon},
        {Action::Help, "帮助", "", {}, QStyle::SP_DialogHelpButton},
        {Action::Copy, "复制单据", "", {}, QStyle::SP_FileLinkIcon},
        {Action::ExportExcel, "导出Excel", "", {}, QStyle::SP_DriveFDIcon},
        {Action::Barcode, "条码录入", "", {QKeySequence(Qt::Key_F8)}, QStyle::SP_FileDialogListView},
    };
    for (const Def &d : defs) {
        auto *a = new QAction(QString::fromUtf8(d.text), this);
        a->setObjectName(actionName(d.id));
        // An empty button text falls back to the menu text. Save, for example, reads 保存(&S) in a
        // menu and 保存 on its button.
        a->setIconText(*d.button ? QString::fromUtf8(d.button) : QString::fromUtf8(d.text));
        a->setShortcuts(d.keys);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setIcon(toolIcon(s, d.icon));
        // Adding the action to the form itself makes its shortcut work in the window even when it
        // has no toolbar button, as with First.
        QWidget::addAction(a);
        m_actions.insert(int(d.id), a);
    }
    // 前单, 后单 | 新增, 保存, 取消, 删除 | 增行, 删行 | 审核, 反审 | 操作, 打印 | 返回
    const auto put = [this](Action id) {
        m_toolBar->addAction(action(id));
        // The buttons are kept beside their actions because view mode disables the buttons
        // directly, whatever the actions say.
        if (auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(action(id)))) {
            b->setObjectName(QStringLiteral("btn") + actionName(id).mid(1));
            m_buttons.insert(int(id), b);
        }
    };
    put(Action::Prior);
    put(Action::Next);
    m_toolBar->addSeparator();
    put(Action::New);
    put(Action::Save);
    put(Action::Cancel);
    put(Action::Del);
    m_toolBar->addSeparator();
    put(Action::Insert);
    put(Action::Delete);
    m_toolBar->addSeparator();
    put(Action::Audit);
    put(Action::UnAudit);
    m_toolBar->addSeparator();
    m_operationsMenu = new QMenu(this);
    m_operationsMenu->addAction(action(Action::Copy));
    m_operationsMenu->addAction(action(Action::ExportExcel));
    m_referSeparator = m_operationsMenu->addSeparator();
    QAction *refer = action(Action::Refer);
    // The menu entry is a separate action: it forwards to Refer, and the connection to changed
    // copies Refer's enabled state to it.
    auto *choose = new QAction(QStringLiteral("选择单据"), this);
    choose->setObjectName(QStringLiteral("mnuRefer"));
    connect(choose, &QAction::triggered, refer, &QAction::trigger);
    connect(refer, &QAction::changed, choose, [choose, refer] { choose->setEnabled(refer->isEnabled()); });
    m_operationsMenu->addAction(choose);
    m_operations = new QToolButton(m_toolBar);
    m_operations->setObjectName(QStringLiteral("btnOperations"));
    m_operations->setText(QStringLiteral("操作"));
    m_operations->setIcon(toolIcon(s, QStyle::SP_FileDialogDetailedView));
    m_operations->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_operations->setPopupMode(QToolButton::InstantPopup);
    m_operations->setMenu(m_operationsMenu);
    m_toolBar->addWidget(m_operations);
    put(Action::Print);
    m_toolBar->addSeparator();
    put(Action::Exit);

    // Connects an action to a member function run under guarded. A call through a member pointer
    // still reaches the override of a virtual method.
    const auto on = [this](Action id, auto run) {
        connect(action(id), &QAction::triggered, this,
                [this, run] { shell::guarded(this, [this, run] { (this->*run)(); }); });
    };
    on(Action::Prior, &TfrmComDj::aPriorExecute);
    on(Action::Next, &TfrmComDj::aNextExecute);
    on(Action::First, &TfrmComDj::aFirstExecute);
    on(Action::New, &TfrmComDj::aNewExecute);
    on(Action::Cancel, &TfrmComDj::aCancelExecute);
    on(Action::Del, &TfrmComDj::aDelExecute);
    on(Action::Insert, &TfrmComDj::aInsertExecute);
    on(Action::Delete, &TfrmComDj::aDeleteExecute);
    on(Action::Audit, &TfrmComDj::aAuditExecute);
    on(Action::UnAudit, &TfrmComDj::aUnAuditExecute);
    on(Action::Modify, &TfrmComDj::aModifyExecute);
    on(Action::Print, &TfrmComDj::aPrintExecute);
    on(Action::Copy, &TfrmComDj::copyDocument);
    connect(action(Action::Save), &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { aSaveExecute(); }); });
    connect(action(Action::Refer), &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { aReferExecute(); }); });
    connect(action(Action::ExportExcel), &QAction::triggered, this,
            [this] { shell::guarded(this, [this] { exportExcel(); }); });
    // Both ways out go through reject, which asks about unsaved changes first.
    connect(action(Action::Exit), &QAction::triggered, this, &QDialog::reject);
    connect(action(Action::Preview), &QAction::triggered, this, &QDialog::reject);
    connect(action(Action::Barcode), &QAction::triggered, this, [this] {
        m_barcodePanel->setVisible(!m_barcodePanel->isVisible());
        if (m_barcodePanel->isVisible())
            m_barcodeEdit->setFocus();
    });
    connect(action(Action::Calendar), &QAction::triggered, this,
            [this] { shell::WindowRegistry::instance().run(QStringLiteral("Tool_mnu"), this); });
    connect(action(Action::Calculator), &QAction::triggered, this, [] {
        // The desktop's calculator, when it has one.
        for (const char *program : {"gnome-calculator", "kcalc", "galculator", "xcalc"})
            if (QProcess::startDetached(QString::fromLatin1(program), {}))
                return;
    });
}

void TfrmComDj::setUpGrid()
{
    // FormCreate: read-only columns, the price's ellipsis, centred titles, sums of the amounts.
    QList<catalogue::GridColumn> columns = m_kind.columns;
    const QString readOnlyNames = QStringLiteral("HH,aPM,aGG,aDW");
    for (catalogue::GridColumn &c : columns) {
        if (readOnlyNames.contains(c.fieldName))
            c.readOnly = true;
        // These two columns get the button that ends in DBGrid1EditButtonClick, which opens the
        // price list for DJ and the item picker for aBH.
        if (c.fieldName.compare(u"DJ", Qt::CaseInsensitive) == 0 || c.fieldName == u"aBH")
            c.editButton = true;
        c.titleAlignment = Qt::AlignCenter;
    }
    m_grid->bind(m_mx, columns);
    m_grid->setTitlesCentered();
    m_grid->setTitleButtons(true);
    m_grid->setAutoSortMarking(true);
    m_grid->setSortLocal(true);
    m_grid->setSumFooters(QStringLiteral("JE"), QStringLiteral("合计"), widgets::fromTColor(15724519));
    // The object name comes from the window kind, so kinds with different object names have
    // separate layout keys.
    m_grid->setLayoutKey(objectName() + QStringLiteral("/DBGrid1"));
    // Rows alternate white and $EFF7FF.
    m_grid->setCellColorCallback([](const widgets::CellState &cell, widgets::CellColors &colors) {
        // A selected cell keeps the grid's own colour. Odd records are white and even ones tinted,
        // so the first row is white and the second tinted.
        if (!cell.selected)
            colors.background = cell.recNo % 2 ? QColor(Qt::white) : widgets::fromTColor(0xEFF7FF);
    });
    // The count is used by enterInGrid to tell when Enter has reached the end of a line.
    for (const catalogue::GridColumn &c : columns)
        if (c.visible)
            ++m_visibleColumns;
    connect(m_grid, &widgets::DataGrid::editButtonClicked, this,
            [this](int column) { shell::guarded(this, [this, column] { DBGrid1EditButtonClick(column); }); });
    // Keys typed in the grid reach eventFilter first, which handles Enter and opens the item list.
    m_grid->installEventFilter(this);

    auto *context = new QMenu(this);
    auto *insertLine = context->addAction(QStringLiteral("增加明细(&A)"));
    auto *deleteLine = context->addAction(QStringLiteral("删除明细(&E)"));
    connect(insertLine, &QAction::triggered, action(Action::Insert), &QAction::trigger);
    connect(deleteLine, &QAction::triggered, action(Action::Delete), &QAction::trigger);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, context, insertLine, deleteLine](QPoint p) {
                // The entries are set each time the menu opens, from the grid's state at that
                // moment.
                insertLine->setEnabled(!m_grid->isReadOnly());
                deleteLine->setEnabled(!m_grid->isReadOnly());
                context->exec(m_grid->viewport()->mapToGlobal(p));
            });
}

// An edit that shows the partner's name but accepts a code. What the user types is written to the
// code field when editing ends, and the change handler of that field can then look the partner up.
widgets::DbEdit *TfrmComDj::addPartnerEdit(int row, int column, const QString &label,
                                           const QString &nameField, const QString &codeField,
                                           std::function<void()> pick)
{
    widgets::DbEdit *edit = addEdit(row, column, label, nameField, std::move(pick), codeField);
    // editingFinished also fires when the focus passes through without typing. The shared flag
    // keeps the displayed name from being taken for a code in that case.
    auto typed = std::make_shared<bool>(false);
    connect(edit, &QLineEdit::textEdited, this, [typed] { *typed = true; });
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, typed, codeField] {
        if (!*typed || !zbEditing())
            return;
        *typed = false;
        const QString text = edit->text().trimmed();
        if (!text.isEmpty())
            shell::guarded(this, [this, text, codeField] { zbField(codeField)->setAsString(text); });
    });
    return edit;
}

// Each logical column takes two grid columns, label then control: column 2 puts the label at 4 and
// the edit at 5. helpField names another field, such as the code behind a name, whose place in the
// kind's help list makes this edit open its lookup when left empty.
widgets::DbEdit *TfrmComDj::addEdit(int row, int column, const QString &label, const QString &fieldName,
                                    std::function<void()> lookup, const QString &helpField)
{
    auto *edit = new widgets::DbEdit(m_zb, fieldName, m_headerPanel);
    edit->setObjectName(QStringLiteral("Edit") + fieldName);
    edit->setFrame(false);
    edit->setStyleSheet(QStringLiteral("border: none; border-bottom: 1px solid black; background: white;"));
    if (!helpField.isEmpty())
        edit->setProperty("helpField", helpField);
    auto *caption = new QLabel(label, m_headerPanel);
    caption->setBuddy(edit);
    m_headerGrid->addWidget(caption, row, column * 2);
    if (lookup) {
        // The dialog button beside the edit; a double click (or F4) opens the same lookup.
        const auto run = [this, lookup] { shell::guarded(this, lookup); };
        edit->setDoubleClickAction(run);
        auto *box = new QWidget(m_headerPanel);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        // The edit moves into a box together with its button, so the grid cell holds the box.
        // documentSheet therefore looks inside such a box for the edit.
        edit->setParent(box);
        h->addWidget(edit, 1);
        auto *button = new QToolButton(box);
        button->setObjectName(QStringLiteral("Button") + fieldName);
        button->setText(QStringLiteral("…"));
        // Clicking the button leaves the focus in the edit, so the click by itself does not end
        // the editing there.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, run);
        h->addWidget(button);
        m_headerGrid->addWidget(box, row, column * 2 + 1);
    } else {
        m_headerGrid->addWidget(edit, row, column * 2 + 1);
    }
    m_controls << edit;
    return edit;
}

// The badge takes grid column 6 over three rows, right of the three label and control pairs in
// columns 0 to 5. Its object name is what documentSheet goes by to leave it out.
QLabel *TfrmComDj::addBadge()
{
    auto *badge = new QLabel(m_headerPanel);
    badge->setObjectName(QStringLiteral("Badge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumSize(110, 44);
    badge->hide();
    m_headerGrid->addWidget(badge, 0, 6, 3, 1);
    return badge;
}

// An empty text hides the badge. Both places marked %1 in the style take the same colour.
void TfrmComDj::showBadge(QLabel *badge, const QString &text, const QString &colour)
{
    badge->setVisible(!text.isEmpty());
    badge->setText(text);
    badge->setStyleSheet(QStringLiteral("color: %1; border: 2px solid %1; border-radius: 22px; "
                                        "background: #FFFCF0; font-weight: bold; padding: 4px;")
                             .arg(colour));
}

// The box carries its own text, so it spans the two grid columns that a label and a control would
// share.
widgets::DbCheckBox *TfrmComDj::addCheck(int row, int column, const QString &text, const QString &fieldName)
{
    auto *box = new widgets::DbCheckBox(m_zb, fieldName, text, m_headerPanel);
    box->setObjectName(QStringLiteral("Check") + fieldName);
    m_headerGrid->addWidget(box, row, column * 2, 1, 2);
    m_controls << box;
    return box;
}

// Gives a form an extra key without a toolbar button. The name serves to find the action again,
// and errors of run are handled by guarded.
QAction *TfrmComDj::addShortcut(const QString &text, const QKeySequence &key, const QString &name,
                                std::function<void()> run)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, [this, run = std::move(run)] { shell::guarded(this, run); });
    addAction(a);
    return a;
}

widgets::DbComboList *TfrmComDj::addList(int row, int column, const QString &label, const QString &fieldName,
                                         const QStringList &items)
{
    auto *list = new widgets::DbComboList(m_zb, fieldName, items, m_headerPanel);
    list->setObjectName(QStringLiteral("List") + fieldName);
    auto *caption = new QLabel(label, m_headerPanel);
    caption->setBuddy(list);
    m_headerGrid->addWidget(caption, row, column * 2);
    m_headerGrid->addWidget(list, row, column * 2 + 1);
    m_controls << list;
    return list;
}

// The list rows come from a shared dataset found by name. A form that wants fresh rows reopens
// that dataset and then calls reloadList on the combo, as the cash voucher does.
widgets::DbLookupCombo *TfrmComDj::addLookup(int row, int column, const QString &label,
                                             const QString &fieldName, const QString &listDataSet,
                                             const QString &keyField, const QString &listField)
{
    ClientDataSet *list = shell::Data().dataSet(listDataSet);
    auto *combo = new widgets::DbLookupCombo(m_zb, fieldName, list, keyField, listField, m_headerPanel);
    combo->setObjectName(QStringLiteral("Lookup") + fieldName);
    auto *caption = new QLabel(label, m_headerPanel);
    caption->setBuddy(combo);
    m_headerGrid->addWidget(caption, row, column * 2);
    m_headerGrid->addWidget(combo, row, column * 2 + 1);
    m_controls << combo;
    return combo;
}

// Field names are compared without regard to case and the first match wins. Null means the header
// has no such control, so callers must test for it.
widgets::DbControl *TfrmComDj::control(QStringView fieldName) const
{
    for (widgets::DbControl *c : m_controls)
        if (fieldName.compare(c->fieldName(), Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// ---- show ----

void TfrmComDj::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown again, for example after being hidden; the flag keeps the set-up, and
    // with it a second set of hooks and connections, to the first time.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// The order of the steps matters. Levels and rights must be known before the buttons are first
// set, the hooks must be in place before a new document is appended, and the required fields must
// be known before a record is posted.
void TfrmComDj::FormShow()
{
    WaitCursor wait;
    // 1. Three quarters of the main window's work area; the item filter of the form.
    const shell::ChildGeometry &g = shell::loginState().child;
    // A main work area of 1200 by 800 gives a form of 900 by 600. Without a recorded size the
    // screen's free area is used in the same proportion.
    if (g.width > 0 && g.height > 0)
        resize(g.width * 3 / 4, g.height * 3 / 4);
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 0.75);
    m_barcodePanel->hide();
    // "where 1=1" lets the filter of the form be empty or begin with "and"; the item list adds its
    // own condition behind it.
    m_itemFilter = QStringLiteral(" where 1=1 ") + itemFilter(objectName());

    // 2. The settings a kind must give; the rights of its object.
    if (m_kind.tableName.isEmpty())
        shell::showMessage(this, QStringLiteral("请设置明细表(strMxDetailTables)的表名称！"));
    if (m_kind.rightsName().isEmpty())
        shell::showMessage(this, QStringLiteral("请设置FObjectName的名称！"));
    m_levels = companyAuditLevels();
    m_rights = DocumentRights::forObject(m_kind.rightsName(), m_levels);

    // 3. The datasets' hooks, the module's put back when the form closes.
    hookDataSets();

    // 5. The field lists.
    m_zbMustInput = shell::MustInputFields(m_kind.required);
    m_zbHelpFields = shell::MustInputFields(m_kind.helpFields);
    QString mxMust = m_kind.requiredLines;
    // Without required line fields the first grid column is taken, so lineFilled still has a field
    // by which to tell a blank line.
    if (mxMust.isEmpty() && m_grid->columnCount() > 0)
        mxMust = m_grid->column(0).fieldName;
    m_mxMustInput = shell::MustInputFields(mxMust);
    m_zbToMx = headerToLinePairs(m_kind.headerToLines);

    // 6. The title spread out.
    if (m_title->text() == u"Title")
        m_title->setText(spacedTitle(m_caption));

    // 7. View mode: no button works. A help field left empty opens its lookup.
    const bool view = m_editMode == u"V";
    if (view)
        for (QToolButton *b : std::as_const(m_buttons))
            b->setEnabled(false);
    // Finds the edits that must open their lookup when left empty: those with a lookup of their
    // own whose field, or whose helpField, is in the kind's help list. View mode connects none.
    for (widgets::DbControl *c : std::as_const(m_controls)) {
        auto *edit = dynamic_cast<widgets::DbEdit *>(c);
        const QString help = edit ? edit->property("helpField").toString() : QString();
        if (view || !edit || !edit->hasDoubleClickAction()
            || !(m_zbHelpFields.contains(c->fieldName())
                 || (!help.isEmpty() && m_zbHelpFields.contains(help))))
            continue;
        // The lookup is queued so that it opens once the focus change has finished. The test of
        // m_saving keeps it shut while a save is under way.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // Left empty while the document is being entered: its lookup opens.
            if (edit->text().trimmed().isEmpty() && zbEditing() && isActiveWindow() && !m_saving)
                QMetaObject::invokeMethod(
                    edit,
                    [edit] {
                        // The made-up double click takes the same path as a real one, so the
                        // lookup given to addEdit runs.
                        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2),
                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                        QApplication::sendEvent(edit, &click);
                    },
                    Qt::QueuedConnection);
        });
    }

    // 8.
    SetCanSave(false);
    // 9. Read-only in view mode; a new document when asked.
    m_zb->setReadOnly(view);
    m_mx->setReadOnly(view);
    // A header that is already open stays as it is, for instance one narrowed to a single document
    // by openHeaderFor.
    if (!m_zb->isActive())
        m_zb->open();
    // aNewExecute relies on the hooks and required fields set up above, and it loads the empty
    // lines itself.
    if (m_editMode == u"A" || m_editMode == u"I")
        aNewExecute();
    // 10.
    m_grid->setReadOnly(view);
    m_grid->setRowSelect(view);
    if (view)
        m_deleteLineTag = true;
    // 11.
    if (m_zb->state() != DataSetState::Insert)
        IniRecord();
    // 12. The in-place item list over the item code column.
    ClientDataSet *items = shell::Data().dataSet(u"QProducts");
    const QString itemsSelect = QStringLiteral("SELECT BH,PM,GG from Hp ") + m_itemFilter;
    // The item dataset is shared, so it may be open already; the list's own filter replaces the
    // statement when the user types.
    if (!items->isActive()) {
        items->setCommandText(itemsSelect + QStringLiteral(" order by BH"));
        items->open();
    }
    if (!m_itemList) {
        m_itemList = new InPlaceItemList(items, this);
        connect(m_itemList, &InPlaceItemList::chosen, this, [this](const QString &code) {
            shell::guarded(this, [this, code] {
                // Setting a field needs a dataset in edit state, and the line may still be in
                // browse state when the choice arrives.
                if (!mxEditing())
                    m_mx->edit();
                // An unchanged code is not written again, which spares the line a second filling.
                if (Field *bh = mxField(u"aBH"); bh && bh->asString() != code)
                    bh->setAsString(code);
                // With the item known, input goes on at the quantity where the line has one.
                const int sl = m_grid->columnOf(u"SL");
                if (sl >= 0)
                    m_grid->setSelectedColumn(sl);
                m_grid->setFocus();
            });
        });
        connect(m_itemList, &InPlaceItemList::closed, m_grid, [this] { m_grid->setFocus(); });
    }
    m_itemList->setStatement(itemsSelect, QStringLiteral(" order by BH"));
    SetModify(actionEnabled(Action::New) || m_zb->state() == DataSetState::Insert);
    // 13.
    SetButton();
    // Runs after SetButton because the audit level narrows what the rights alone would allow.
    SetAuditButton();
    const bool refer = offersReferencePicker(objectName());
    m_referSeparator->setVisible(refer);
    for (QAction *a : m_operationsMenu->actions())
        if (a->objectName() == u"mnuRefer")
            a->setVisible(refer);
    // Repeated from step 7: enabling an action enables its toolbar button again, and the calls
    // above have enabled some.
    if (view)
        for (QToolButton *b : std::as_const(m_buttons))
            b->setEnabled(false);
}

// Routes the events of both datasets into this form. ScopedHooks keeps the earlier hooks and puts
// them back when it is reset in the destructor, which matters because the datasets outlive the
// form.
void TfrmComDj::hookDataSets()
{
    m_zbHooks = std::make_unique<clientdata::ScopedHooks>(*m_zb);
    m_mxHooks = std::make_unique<clientdata::ScopedHooks>(*m_mx);
    m_zb->setNormalizeNumbersOnPost(true);
    m_mx->setNormalizeNumbersOnPost(true);
    clientdata::DataSetHooks &zb = m_zbHooks->hooks();
    clientdata::DataSetHooks &mx = m_mxHooks->hooks();
    const auto savedZbCalc = m_zbHooks->saved().onCalcFields;
    // Entering edit or insert state already counts as an unsaved change, before a value differs.
    zb.onStateChange = [this](ClientDataSet &ds) {
        if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert)
            SetCanSave(true);
    };
    // The field is null when the event concerns the record as a whole. The test of the state keeps
    // loading and scrolling from running the field handlers.
    zb.onDataChange = [this](ClientDataSet &, Field *f) {
        if (f && zbEditing())
            sZbDataChange(f);
    };
    zb.onNewRecord = [this](ClientDataSet &ds) { ZbOnNewRecord(ds); };
    zb.beforePost = [this](ClientDataSet &ds) { ZbBeforePost(ds); };
    // Leaving an unsaved document asks first, and Abort stops the move; moveTo catches it. The
    // suspend flag is for moves the form makes itself, as when it appends or deletes a header.
    zb.beforeScroll = [this](ClientDataSet &) {
        if (!m_suspendScrollQuestion && m_canSave && !SaveQuery())
            throw clientdata::Abort();
    };
    zb.afterScroll = [this](ClientDataSet &) {
        if (!m_suspendScrollQuestion)
            ZbAfterScroll();
    };

    mx.onStateChange = [this](ClientDataSet &ds) {
        if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert)
            SetCanSave(true);
    };
    // The kind's handler runs first, so values it derives are in place when the total is worked
    // out.
    mx.onDataChange = [this](ClientDataSet &, Field *f) {
        if (!f || !mxEditing())
            return;
        sMxDataChange(f);
        if (m_totalsArmed)
            TotalField('E', f);
    };
    // Disarmed while the defaults of a new line are filled in, so a quantity of 1 set by
    // MxOnNewRecord is not counted as a change by the user.
    mx.beforeInsert = [this](ClientDataSet &) { m_totalsArmed = false; };
    mx.onNewRecord = [this](ClientDataSet &ds) { MxOnNewRecord(ds); };
    // The defaults become the old values, and from here on each change is measured against them.
    mx.afterInsert = [this](ClientDataSet &) {
        captureOldValues();
        m_totalsArmed = true;
    };
    // Keeps the amounts as they stood before the edit, against which the first change is measured.
    mx.beforeEdit = [this](ClientDataSet &) {
        captureOldValues();
        m_totalsArmed = true;
    };
    mx.beforePost = [this](ClientDataSet &ds) { MxBeforePost(ds); };
    mx.afterPost = [this](ClientDataSet &) {
        SetCanSave(true);
        SetButton();
    };
    // The values are taken while the row still exists; afterDelete then subtracts them from the
    // total.
    mx.beforeDelete = [this](ClientDataSet &) { captureOldValues(); };
    mx.afterDelete = [this](ClientDataSet &) {
        SetCanSave(true);
        SetButton();
        TotalField('D', nullptr);
    };
    // What a new line has added so far is taken back. The old values serve for this, since
    // runningTotal moves them along with each counted change.
    mx.beforeCancel = [this](ClientDataSet &ds) {
        if (ds.state() == DataSetState::Insert)
            TotalField('D', nullptr);
    };
    // afterCancel can no longer see which state was cancelled, so the flag is noted beforehand.
    // The earlier handler is wrapped, as a plain assignment would lose its work for new lines.
    auto cancelledEdit = std::make_shared<bool>(false);
    const auto before = mx.beforeCancel;
    mx.beforeCancel = [before, cancelledEdit](ClientDataSet &ds) {
        *cancelledEdit = ds.state() == DataSetState::Edit;
        before(ds);
    };
    // By now the row has its former values again. If the amount went from 100 to 130, the total
    // had gained 30, and the restored 100 less the counted 130 takes those 30 off. During a save
    // the buttons are left to aSaveExecute.
    mx.afterCancel = [this, cancelledEdit](ClientDataSet &) {
        if (*cancelledEdit)
            TotalField('C', nullptr);
        if (!m_saving) {
            SetCanSave(true);
            SetButton();
        }
    };
    Q_UNUSED(savedZbCalc);
}

// Snapshot of the current line for the running total, keyed by upper-case field name. Null numbers
// are kept as 0, and an empty line set leaves an empty snapshot, whose values also read as 0.
void TfrmComDj::captureOldValues()
{
    m_oldValues.clear();
    if (!m_mx->isActive() || m_mx->isEmpty())
        return;
    for (const Field *f : m_mx->fields()) {
        QVariant v = f->value();
        if (f->isNumeric() && v.isNull())
            v = 0;
        m_oldValues.insert(f->fieldName().toUpper(), v);
    }
}

QVariant TfrmComDj::oldValue(QStringView fieldName) const
{
    return m_oldValues.value(fieldName.toString().toUpper());
}

void TfrmComDj::setOldValue(QStringView fieldName, const QVariant &v)
{
    m_oldValues.insert(fieldName.toString().toUpper(), v);
}

// ---- the virtual operations of the base ----

void TfrmComDj::SetCanSave(bool on)
{
    // The flag for unsaved changes: scrolling, closing and starting a new document look at it
    // before they go on.
    m_canSave = on;
    setActionEnabled(Action::Save, on);
    setActionEnabled(Action::Cancel, on);
    const bool hasRows = m_zb->isActive() && !m_zb->isEmpty();
    setActionEnabled(Action::New, !on && m_rights.insert);
    setActionEnabled(Action::Del, !on && m_rights.del);
    setActionEnabled(Action::Modify, !on);
    setActionEnabled(Action::Audit, !on && m_rights.audit);
    setActionEnabled(Action::UnAudit, !on && m_rights.unaudit);
    // Takes the state Audit was given just above, so it has to come after it.
    setActionEnabled(Action::Refer, on || actionEnabled(Action::Audit));
    setActionEnabled(Action::Preview, !on && hasRows);
    setActionEnabled(Action::Exit, !on);
    setActionEnabled(Action::Print, m_rights.print);
    setLineButtons();
}

// Recomputes the buttons from the enabled state of Save, which stands here for unsaved changes.
// Call it after that state has been settled, and after the lines are loaded, because Delete
// depends on whether there are lines.
void TfrmComDj::SetButton()
{
    const bool saving = actionEnabled(Action::Save);
    const bool hasRows = m_zb->isActive() && !m_zb->isEmpty();
    setActionEnabled(Action::Print, !saving && m_rights.print);
    setActionEnabled(Action::Preview, !saving);
    setActionEnabled(Action::Exit, !saving);
    setActionEnabled(Action::New, !saving && m_rights.insert);
    setActionEnabled(Action::Del, !saving && m_rights.del);
    setActionEnabled(Action::Modify, !saving);
    setActionEnabled(Action::Audit, !saving && m_rights.audit);
    setActionEnabled(Action::UnAudit, !saving && m_rights.unaudit);
    const bool navigate = !m_noNavigate && hasRows;
    // Record numbers start at 1, so there is a record before this one from 2 upwards.
    setActionEnabled(Action::First, navigate && m_zb->recNo() > 1);
    setActionEnabled(Action::Prior, navigate && m_zb->recNo() > 1);
    // The last record in the client need not be the last one on the server. At record 50 of 50
    // Next stays on until everything has been fetched.
    setActionEnabled(Action::Next, navigate && !(m_zb->recNo() >= m_zb->recordCount() && m_zb->allFetched()));
    setLineButtons();
    // Narrows what setLineButtons allowed: there must be a line to delete, the grid must take
    // edits, and the user needs the right to delete.
    setActionEnabled(Action::Delete,
                     actionEnabled(Action::Delete) && !m_deleteLineTag && m_mx->isActive() && !m_mx->isEmpty()
                         && !m_grid->isReadOnly() && m_rights.del);
}

// Derives the line buttons from the other actions, so it must follow whatever sets those. With
// Save on, lines may change; otherwise both New and Audit have to be on. A read-only grid rules
// out both buttons.
void TfrmComDj::setLineButtons()
{
    bool on = false;
    if (actionEnabled(Action::Save))
        on = true;
    else if (actionEnabled(Action::New))
        on = actionEnabled(Action::Audit);
    setActionEnabled(Action::Insert, on && !m_grid->isReadOnly());
    setActionEnabled(Action::Delete, on && !m_grid->isReadOnly() && !m_deleteLineTag);
}

// Sets captions and buttons by the audit level reached, k, out of the n required. With n = 2,
// level 0 is open to changes, level 1 can be audited further or taken back but no longer edited,
// and level 2 can just be taken back. A header without uFlag counts as level 0.
void TfrmComDj::SetAuditButton()
{
    const int k = m_zb->isActive() && !m_zb->isEmpty()
        ? int(zbField(u"uFlag") ? zbField(u"uFlag")->asInteger() : 0)
        : 0;
    const int n = m_levels;
    const bool editing = zbEditing();
    action(Action::Audit)->setIconText(auditCaption(k, n));
    action(Action::Audit)->setText(auditCaption(k, n));
    m_status->setText(statusText(k, n));
    setActionEnabled(Action::New, m_rights.insert && !m_canSave);
    if (k >= n) {
        setActionEnabled(Action::Del, false);
        setActionEnabled(Action::Modify, false);
        setActionEnabled(Action::Audit, false);
        setActionEnabled(Action::UnAudit, m_rights.unaudit && !m_canSave);
        SetModify(false);
    } else {
        setActionEnabled(Action::Del, m_rights.del && !m_canSave);
        setActionEnabled(Action::Modify, !m_canSave);
        // The right needed is that of the next level: a document at level 1 asks for level 2.
        setActionEnabled(Action::Audit, m_rights.mayAuditLevel(k + 1) && !m_canSave);
        setActionEnabled(Action::UnAudit, m_rights.unaudit && !m_canSave);
        SetModify(k == 0 && m_editMode != u"V");
    }
    // With nothing being edited and nothing unsaved there is nothing to save or cancel, and Refer
    // follows Audit again.
    if (!editing && !m_canSave) {
        setActionEnabled(Action::Save, false);
        setActionEnabled(Action::Cancel, false);
        setActionEnabled(Action::Refer, actionEnabled(Action::Audit));
    }
    setLineButtons();
    // Overrides the settings above: without a reached level there is nothing to take back.
    if (k <= 0)
        setActionEnabled(Action::UnAudit, false);
    // One reached level is enough to lock the document against deletion and line changes, even
    // when more levels are still due.
    if (k > 0) {
        setActionEnabled(Action::Del, false);
        setActionEnabled(Action::Insert, false);
        setActionEnabled(Action::Delete, false);
    }
    // The actions set above have passed their state on to the buttons, so view mode switches these
    // off last.
    if (m_editMode == u"V")
        for (QToolButton *b : std::as_const(m_buttons))
            b->setEnabled(false);
}

void TfrmComDj::SetModify(bool editable)
{
    // The whole header panel switches as one; the grid takes edits or not.
    m_headerPanel->setEnabled(editable);
    m_grid->setReadOnly(!editable || m_editMode == u"V");
}

void TfrmComDj::sZbDataChange(Field *) { }

void TfrmComDj::sMxDataChange(Field *field)
{
    // The item code of a line changed: the kind fills the line.
    if (field->fieldName() == u"aBH") {
        // A cleared code does not run the lookup, and the item values already in the line stay.
        const QString code = field->asString().trimmed();
        if (!code.isEmpty())
            itemChanged(code);
    }
}

// Gives stored numeric fields a 0 instead of null. An override that sets numbers of its own should
// call this first, or they are overwritten.
void TfrmComDj::ZbOnNewRecord(ClientDataSet &ds)
{
    for (Field *f : ds.fields())
        if (f->isNumeric() && !f->isCalculated() && f->isActive())
            f->setValue(0);
}

// What the clerk knows a header field by: its label, else the caption beside its control.
QString TfrmComDj::captionOf(widgets::DbControl &c, const Field &f) const
{
    // A label equal to the field name counts as not set.
    const QString label = f.displayLabel();
    if (!label.isEmpty() && label.compare(f.fieldName(), Qt::CaseInsensitive) != 0)
        return label;
    // The label is found through its buddy, and its padding and colon are removed: "日    期:"
    // becomes "日期".
    for (const QLabel *l : m_headerPanel->findChildren<QLabel *>())
        if (l->buddy() == c.widget())
            return l->text().remove(u':').remove(u'：').remove(u' ');
    return f.fieldName();
}

// Checks a header before it is posted. The first missing field gives the message and gets the
// focus, and Abort leaves the record in edit state with what was entered. The ID set at the end
// just serves until aSaveExecute replaces it by the number taken from the bill number.
void TfrmComDj::ZbBeforePost(ClientDataSet &ds)
{
    // 1. Nulls to 0, numbers rounded to their formats.
    ds.normalizeNumbers(true);
    // 2. The required fields, in the order of the header's controls.
    for (widgets::DbControl *c : std::as_const(m_controls)) {
        Field *f = ds.findField(c->fieldName());
        if (!f || !m_zbMustInput.contains(c->fieldName()))
            continue;
        // These fields hold a warehouse only when shown in a lookup combo; they get a message of
        // their own in place of the one built from the caption.
        const bool warehouse = dynamic_cast<widgets::DbLookupCombo *>(c)
            && (c->fieldName().compare(u"CKID", Qt::CaseInsensitive) == 0
                || c->fieldName().compare(u"DCCID", Qt::CaseInsensitive) == 0
                || c->fieldName().compare(u"DRCID", Qt::CaseInsensitive) == 0);
        if (!missing(*f))
            continue;
        widgets::MessageBox::warning(this, QStringLiteral("录入错误"),
                                     warehouse ? QStringLiteral("仓库未录入, 请继续录入!")
                                               : shell::MustInputFields::message(captionOf(*c, *f)));
        c->widget()->setFocus();
        throw clientdata::Abort();
    }
    // 3. A new header's provisional ID comes from the server, never from max + 1.
    if (ds.state() == DataSetState::Insert && (!zbField(u"ID") || zbField(u"ID")->asInteger() == 0))
        if (Field *id = zbField(u"ID"))
            id->setValue(shell::Data().cn().nextId(m_kind.dataSet.toUpper()));
}

// Run after each move to another header. The lines are loaded first because SetButton looks at
// whether there are lines to delete.
void TfrmComDj::ZbAfterScroll()
{
    IniRecord();
    SetAuditButton();
    SetButton();
}

void TfrmComDj::MxOnNewRecord(ClientDataSet &ds)
{
    for (Field *f : ds.fields())
        if (f->isNumeric() && !f->isCalculated() && f->isActive())
            f->setValue(0);
    // The quantity starts at 1, which is also what a newly scanned item relies on in enterBarcode.
    if (Field *sl = ds.findField(u"SL"))
        sl->setValue(1);
    // While inserting, the count already includes the new row: with two lines present the third
    // gets 3. Saving numbers the lines afresh, so gaps left by deletions do not last.
    if (Field *seq = ds.findField(m_seqField))
        seq->setValue(ds.recordCount() + (ds.state() == DataSetState::Insert ? 0 : 1));
}

// Stops at the first required field that is missing, in the order of the dataset's fields. The
// cell is selected where the grid shows the field, and Abort keeps the line from being posted.
void TfrmComDj::MxBeforePost(ClientDataSet &ds)
{
    ds.normalizeNumbers(true);
    for (Field *f : ds.fields()) {
        if (!m_mxMustInput.contains(f->fieldName()) || !missing(*f))
            continue;
        widgets::MessageBox::warning(this, QStringLiteral("录入错误"),
                                     shell::MustInputFields::message(f->displayLabel()));
        const int column = m_grid->columnOf(f->fieldName());
        if (column >= 0)
            m_grid->setSelectedColumn(column);
        throw clientdata::Abort();
    }
}

// Lines joined with their item's code, name, unit and model, in line number order. The joined
// columns carry an "a" prefix to keep them apart from the line's own. The inner join shows no line
// whose HPID matches no item.
QString TfrmComDj::lineQuery(const QString &id) const
{
    return QStringLiteral(
               "select M.*, H.BH as aBH, H.PM as aPM, H.DW as aDW , H.GG as aGG from %1 M, HP H, M "
               "inner join H on M.HPID=H.ID where ZBID = %2  order by M.HH")
        .arg(m_kind.tableName, shell::sqlKey(id));
}

void TfrmComDj::IniRecord()
{
    // Stands for no document. A closed or empty header and one being inserted use it, so the lines
    // open with their columns but without rows of another document.
    QString id = QStringLiteral("0");
    if (m_zb->isActive() && !m_zb->isEmpty() && m_zb->state() != DataSetState::Insert)
        if (const Field *f = zbField(u"ID"); f && !f->isNull())
            id = f->asString();
    try {
        // Closing discards line changes that were not sent, so callers save or cancel before they
        // come here.
        m_mx->close();
        m_mx->setCommandText(lineQuery(id));
        m_mx->open();
    } catch (const common::Error &e) {
        throw common::Error(QStringLiteral("打开明细表错误：") + e.message());
    }
}

// The base keeps no total; a kind with amounts overrides this and passes its factors to
// runningTotal.
void TfrmComDj::TotalField(char, Field *) { }

// Moves the header's JE by the change of one line instead of adding up the whole document. A
// line's amount is the product of its factors: quantity 3 at 12.50 is 37.50, and raising the
// quantity to 4 makes 50.00, so the total gains 12.50.
void TfrmComDj::runningTotal(char kind, Field *field, const QStringList &factors)
{
    const auto amount = [&](bool old) {
        double a = 1;
        // A factor the line does not have counts as 0 on the new side, which makes the whole
        // product 0.
        for (const QString &f : factors)
            a *= old ? oldValue(f).toDouble() : (mxField(f) ? mxField(f)->asFloat() : 0);
        return std::round(a * 100) / 100;
    };
    double change = 0;
    switch (kind) {
    case 'E':
        // A change of a field outside the factors cannot move the amount.
        if (!field || !factors.contains(field->fieldName(), Qt::CaseInsensitive))
            return;
        change = amount(false) - amount(true);
        // The counted value becomes the old one, so the next change is measured from here and
        // nothing is counted twice.
        setOldValue(field->fieldName(), field->value().isNull() ? QVariant(0) : field->value());
        break;
    // Uses the snapshot alone, because after a deletion the current row is a different one.
    case 'D': change = -amount(true); break;
    case 'C': change = amount(false) - amount(true); break;
    default: return;
    }
    Field *je = zbField(u"JE");
    // Without a change the header is left alone, so it does not enter edit state and the document
    // is not marked unsaved for nothing.
    if (!je || change == 0)
        return;
    if (!zbEditing())
        m_zb->edit();
    // Rounding after each step keeps binary fractions from piling up: 0.1 + 0.2 is stored as 0.30.
    je->setValue(std::round((je->asFloat() + change) * 100) / 100);
}

// Copies the item into a map so that the pooled dataset can be closed at once. An empty map means
// that no item has the code.
QVariantMap TfrmComDj::itemByCode(const QString &code)
{
    ClientDataSet *ds = shell::GetPoolDataSet();
    ds->setCommandText(QStringLiteral("select * from HP where BH = ") + shell::sqlText(code));
    ds->open();
    QVariantMap item;
    if (!ds->isEmpty())
        for (const Field *f : ds->fields())
            item.insert(f->fieldName(), f->value());
    ds->close();
    return item;
}

// Fills the line from the item with this code. A choice in the picker writes aBH again, and that
// change leads back here with a code that exists.
void TfrmComDj::itemChanged(const QString &code)
{
    const QVariantMap item = itemByCode(code);
    if (item.isEmpty()) {
        // No item has the code: the picker opens on the line.
        const int column = m_grid->columnOf(u"aBH");
        if (column >= 0)
            DBGrid1EditButtonClick(column);
        return;
    }
    fillLineFromItem(item);
}

// HPID is what ties the line to the item; the other three are the joined columns lineQuery would
// bring, filled in so the line shows them before it is saved. Fields the line set lacks are passed
// over, so kinds with other columns can use this too.
void TfrmComDj::fillLineFromItem(const QVariantMap &item)
{
    const auto set = [this](const char *name, const QVariant &v) {
        if (Field *f = mxField(QString::fromLatin1(name)))
            f->setValue(v);
    };
    set("HPID", item.value(QStringLiteral("ID")));
    set("aPM", item.value(QStringLiteral("PM")));
    set("aGG", item.value(QStringLiteral("GG")));
    set("aDW", item.value(QStringLiteral("DW")));
}

// Serves the ellipsis buttons and is also called by itemChanged for an unknown code. A missing or
// read-only field is ignored, which guards the line in both cases.
void TfrmComDj::DBGrid1EditButtonClick(int column)
{
    if (m_grid->isReadOnly() || m_editMode == u"V" || column < 0)
        return;
    Field *f = m_grid->fieldOf(column);
    if (!f || f->isReadOnly())
        return;
    if (f->fieldName() == u"aBH") {
        // Which groups of items the picker starts with depends on the form.
        const ItemBoxes boxes = itemBoxes(objectName());
        lookups::lookupItem(*m_mx, {boxes.materials, boxes.products}, QStringLiteral("aBH"),
                            QStringLiteral("BH"), this);
    } else if (f->fieldName().compare(u"DJ", Qt::CaseInsensitive) == 0) {
        const Field *code = mxField(u"aBH");
        const std::optional<QString> price =
            lookups::TFrmSelectPrice::choose(code ? code->asString() : QString(), f->asString(), this);
        // No value means no price was chosen, and the line stays as it is, without entering edit
        // state.
        if (price) {
            if (!mxEditing())
                m_mx->edit();
            f->setAsString(*price);
        }
    }
}

// ---- actions ----

void TfrmComDj::aNewExecute()
{
    // A new document that has not been saved asks first; if the user keeps it, nothing further
    // happens.
    if (m_canSave && m_zb->state() == DataSetState::Insert && !SaveQuery())
        return;
    // Appending moves the header's cursor. Without the flag the hooks would ask to save and reload
    // the lines in the middle of the change. Resume clears it on every way out, exceptions
    // included.
    m_suspendScrollQuestion = true;
    struct Resume {
        bool &flag;
        ~Resume() { flag = false; }
    } resume{m_suspendScrollQuestion};
    if (m_zb->state() == DataSetState::Edit || m_zb->state() == DataSetState::Insert)
        m_zb->cancel();
    m_zb->append();
    // The header is in insert state by now, so this opens an empty line set.
    IniRecord();
    if (newDocumentHasLine())
        m_mx->append();
    // Tells aSaveExecute that the document is new; the first successful save turns it into "M".
    m_editMode = QStringLiteral("A");
    newDocumentState();
}

// The buttons of a document that is not stored yet: it cannot be audited or deleted, and a further
// new one has to wait. Save was turned on by the state hook when the header was appended.
void TfrmComDj::newDocumentState()
{
    SetModify(true);
    setActionEnabled(Action::New, false);
    setActionEnabled(Action::Del, false);
    setActionEnabled(Action::Modify, false);
    setActionEnabled(Action::Audit, false);
    setActionEnabled(Action::UnAudit, false);
    m_status->setText(QStringLiteral("草稿"));
    setLineButtons();
}

// The same test as MxBeforePost but silent, so a save can drop an untouched line without an error
// message.
bool TfrmComDj::lineFilled() const
{
    for (const Field *f : m_mx->fields())
        if (m_mxMustInput.contains(f->fieldName()) && missing(*f))
            return false;
    return true;
}

// Saves the document and returns true once the server has taken it. On false or an exception the
// entered data stays in the form. The lines are settled before the header, because posting or
// cancelling a line can still change the header's total.
bool TfrmComDj::aSaveExecute()
{
    m_saving = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_saving};
    WaitCursor wait;
    // 2. An unfinished new line is dropped; a line being edited is posted (its checks apply).
    if (m_mx->state() == DataSetState::Insert) {
        // A new line with its required fields filled is kept; one without them is taken as the
        // blank line waiting for input.
        if (lineFilled())
            m_mx->post();
        else
            m_mx->cancel();
    } else if (m_mx->state() == DataSetState::Edit) {
        m_mx->post();
    }
    // 3.
    if (m_mx->isEmpty()) {
        shell::showMessage(this, QStringLiteral("单据明细为空，不能保存！"));
        return false;
    }
    // 4. The header's checks.
    if (zbEditing())
        m_zb->post();
    // 5. The ID is the number of the bill number.
    const std::optional<qint64> id =
        shell::billNoDigits(zbField(u"DJBH") ? zbField(u"DJBH")->asString() : QString());
    if (!id) {
        shell::showMessage(this, QStringLiteral("单号格式错误！"));
        return false;
    }
    // Replaces the provisional ID with the number of the bill. It is posted before the loop below,
    // so a line field paired with the header's ID gets the final value.
    m_zb->edit();
    zbField(u"ID")->setValue(*id);
    m_zb->post();

    // 6. and 7. Every line has an item and its number; the total is the lines' amounts; the
    // header's fields go into the lines.
    const clientdata::Bookmark current = m_mx->bookmark();
    double total = 0;
    // The loop visits the lines one after another; the grid should not follow it, and the bookmark
    // brings the user's line back.
    m_mx->disableControls();
    try {
        int n = 0;
        for (m_mx->first(); numberLinesOnSave() && !m_mx->eof(); m_mx->next()) {
            ++n;
            // One form, frmGz_Month, has lines without an item code and is let through.
            if (const Field *code = mxField(u"aBH");
                code && objectName() != u"frmGz_Month" && code->asString().isEmpty())
                throw common::Error(QStringLiteral("明细的第") + QString::number(n)
                                    + QStringLiteral("行货品编号为空，不能保存！"));
            bool changed = false;
            const auto put = [&](Field *f, const QVariant &v) {
                // A value that is already right is not written, so an unchanged line never enters
                // edit state and is not posted again. A null is written even when the new value is
                // null too.
                if (!f || (f->value() == v && !f->isNull()))
                    return;
                if (!changed) {
                    m_mx->edit();
                    changed = true;
                }
                f->setValue(v);
            };
            put(mxField(m_seqField), n);
            // Copies header values into their paired line fields, skipping a pair whose header
            // field does not exist.
            for (const auto &[zb, mx] : std::as_const(m_zbToMx))
                if (Field *from = zbField(zb))
                    put(mxField(mx), from->value());
            if (changed)
                m_mx->post();
            // The amount is in a stored column for some kinds and in a calculated field for the
            // others. It is read after the post, so the line's values are final.
            if (const Field *amount = mxField(m_kind.amount == catalogue::Amount::Column ? u"JE" : u"cJE"))
                total += amount->asFloat();
        }
    } catch (...) {
        // Brings back the row and the display before the error goes on; otherwise the grid would
        // stay frozen.
        m_mx->gotoBookmark(current);
        m_mx->enableControls();
        throw;
    }
    m_mx->gotoBookmark(current);
    m_mx->enableControls();
    // The total is always the lines' (the server refuses any other), also when they sum to 0.
    if (m_kind.amount != catalogue::Amount::None && zbField(u"JE")) {
        // Posting runs ZbBeforePost once more, so the header is checked with its final total.
        m_zb->edit();
        zbField(u"JE")->setValue(total);
        m_zb->post();
    }

    // 8. and 9. Lines, then the header, in one request.
    try {
        // A kind can do last work here; an error it raises as common::Error is reported like a
        // refusal by the server.
        beforeSend();
        // The lines come first, then further datasets of the kind, then the header.
        QList<ClientDataSet *> sets{m_mx};
        sets += alsoSaved();
        sets << m_zb;
        ClientDataSet::applyTogether(sets, 0);
    } catch (const common::Error &e) {
        // The lines' count of refused rows decides which half of the document the message names.
        const QString which = m_mx->lastRefusedRows() > 0 ? QStringLiteral("明细表保存失败！")
                                                          : QStringLiteral("主表保存失败！");
        shell::showError(this, e.message().isEmpty() ? which : which + u'\n' + e.message());
        return false;
    }
    // 10.
    SetCanSave(false);
    // Reads the lines back from the server, so the form shows them as they were stored.
    IniRecord();
    // From now on the document exists, and later saves treat it as a change.
    if (m_editMode == u"A" || m_editMode == u"I")
        m_editMode = QStringLiteral("M");
    setActionEnabled(Action::UnAudit, false);
    setActionEnabled(Action::Refer, true);
    // Comes last, since it narrows the two actions set just above by the audit level.
    SetAuditButton();
    return true;
}

// Throws away whatever has not been sent and shows the stored document again.
void TfrmComDj::aCancelExecute()
{
    if (m_grid->columnCount() > 0)
        m_grid->setSelectedColumn(0);
    m_suspendScrollQuestion = true;
    struct Resume {
        bool &flag;
        ~Resume() { flag = false; }
    } resume{m_suspendScrollQuestion};
    // cancel drops the row being edited, cancelUpdates the rows already posted but not sent; both
    // are needed. The lines go first, because cancelling a line adjusts the header's total and can
    // put the header into edit state, which the header's own cancel then undoes.
    m_mx->cancel();
    m_mx->cancelUpdates();
    m_zb->cancel();
    m_zb->cancelUpdates();
    SetCanSave(false);
    // With a cancelled new document the header stands on another record, so the lines are loaded
    // for that one.
    IniRecord();
    browseState();
    SetAuditButton();
}

// The state after a cancel, by rights alone. Callers follow it with SetAuditButton, which applies
// the audit level and may open the header again.
void TfrmComDj::browseState()
{
    setActionEnabled(Action::Audit, m_rights.audit);
    setActionEnabled(Action::UnAudit, m_rights.unaudit);
    setActionEnabled(Action::Del, m_rights.del);
    setActionEnabled(Action::Modify, true);
    setLineButtons();
    SetModify(false);
}

void TfrmComDj::aDelExecute()
{
    if (!m_zb->isActive() || m_zb->isEmpty())
        return;
    // Any audited level keeps the document (the button is off then too).
    if (zbField(u"uFlag") && zbField(u"uFlag")->asInteger() > 0) {
        shell::showMessage(this, QStringLiteral("本单据已经审核,不能删除。请反审后再删除单据"));
        return;
    }
    if (!widgets::MessageBox::question(this, QStringLiteral("资料删除"),
                                       QStringLiteral("确定要删除此张单吗?")))
        return;
    // A new document exists in the client alone, so there is nothing to ask of the server and
    // cancelling it is enough.
    if (m_zb->state() == DataSetState::Insert) {
        aCancelExecute();
        return;
    }
    SetCanSave(false);
    // The server takes the document's effects back from its stored lines and removes them with
    // the header, in one transaction.
    m_suspendScrollQuestion = true;
    struct Resume {
        bool &flag;
        ~Resume() { flag = false; }
    } resume{m_suspendScrollQuestion};
    // The deletion is local until applyUpdates sends it.
    m_zb->deleteRecord();
    try {
        m_zb->applyUpdates(0);
    } catch (...) {
        // The server refused: the deleted header is put back in the client, and the error goes on
        // to the caller.
        m_zb->cancelUpdates();
        throw;
    }
    // The scroll hook was suspended, so the lines and buttons of the record now current are
    // brought up by hand.
    ZbAfterScroll();
}

// Opens the document for input but leaves m_canSave alone. The flag is set by the first real edit,
// so closing after pressing Modify without changing anything does not ask to save.
void TfrmComDj::aModifyExecute()
{
    if (!m_zb->isActive() || m_zb->isEmpty())
        return;
    SetModify(true);
    setActionEnabled(Action::Save, true);
    setActionEnabled(Action::Cancel, true);
    setActionEnabled(Action::Refer, true);
    for (Action a : {Action::New, Action::Preview, Action::Exit, Action::Print, Action::Del, Action::Audit,
                     Action::UnAudit})
        setActionEnabled(a, false);
    setLineButtons();
}

// Sends the header and its lines as the client holds them, and takes the new audit level from the
// answer. The server does the work; the form just shows the level it returns.
void TfrmComDj::runAuditOperation(bool audit)
{
    QCborArray lines;
    const clientdata::Bookmark current = m_mx->bookmark();
    m_mx->disableControls();
    for (m_mx->first(); !m_mx->eof(); m_mx->next())
        lines.append(rowAsRead(*m_mx));
    m_mx->gotoBookmark(current);
    m_mx->enableControls();
    QCborMap p;
    p.insert(QStringLiteral("provider"), m_zb->providerName());
    p.insert(QStringLiteral("row"), rowAsRead(*m_zb));
    p.insert(QStringLiteral("lines"), lines);
    QCborValue result;
    try {
        result = shell::Data().cn().call(
            audit ? QStringLiteral("AuditDocument") : QStringLiteral("UnauditDocument"), p);
    } catch (const common::Error &e) {
        // After a refusal the document keeps its level on screen, and no buttons change.
        shell::showError(this, QStringLiteral("主表保存出错！") + u'\n' + e.message());
        return;
    }
    // The level the server keeps, as read: nothing pending in the form.
    m_suspendScrollQuestion = true;
    struct Resume {
        bool &flag;
        ~Resume() { flag = false; }
    } resume{m_suspendScrollQuestion};
    // The level is written into the header locally, under the suspended scroll question.
    m_zb->edit();
    zbField(u"uFlag")->setValue(result.toMap().value(QStringLiteral("uFlag")).toInteger());
    m_zb->post();
    // Folds the change into the data as read. Without this the next save would send uFlag as a
    // change made by the user.
    m_zb->mergeChangeLog();
    SetButton();
    // edit() above marked the document unsaved through the state hook; the mark has to go before
    // SetAuditButton, which keeps Audit and UnAudit off while it is set.
    SetCanSave(false);
    SetAuditButton();
}

void TfrmComDj::aAuditExecute()
{
    if (!m_zb->isActive() || m_zb->isEmpty())
        return;
    // With two levels a document at level 1 can go on to the next, and one at level 2 gets the
    // message.
    if (zbField(u"uFlag")->asInteger() >= m_levels) {
        shell::showMessage(this, QStringLiteral("本单据已经审核"));
        return;
    }
    if (!widgets::MessageBox::question(this, QStringLiteral("审核单据"),
                                       QStringLiteral("确定要审核此单据吗?")))
        return;
    runAuditOperation(true);
}

void TfrmComDj::aUnAuditExecute()
{
    if (!m_zb->isActive() || m_zb->isEmpty())
        return;
    // A document that is audited in part can be taken back as well; just level 0 is turned away.
    if (zbField(u"uFlag")->asInteger() == 0) {
        shell::showMessage(this, QStringLiteral("本单据已经反审！"));
        return;
    }
    if (!widgets::MessageBox::question(this, QStringLiteral("反审单据"),
                                       QStringLiteral("确定要反审此单据吗?")))
        return;
    runAuditOperation(false);
}

void TfrmComDj::aInsertExecute()
{
    // The insert hooks run in here: defaults, line number and the starting values for the total.
    m_mx->append();
    setActionEnabled(Action::Insert, true);
    setActionEnabled(Action::Delete, true);
    m_grid->setFocus();
    const int code = m_grid->columnOf(u"aBH");
    // Input starts at the item code, or in the first column for lines that have none.
    m_grid->setSelectedColumn(code >= 0 ? code : 0);
}

void TfrmComDj::aDeleteExecute()
{
    if (!m_mx->isActive() || m_mx->isEmpty())
        return;
    if (!widgets::MessageBox::question(this, QStringLiteral("资料删除"),
                                       QStringLiteral("确定要删除此项资料吗?")))
        return;
    // A line that was not posted is cancelled instead of deleted; the cancel hook takes its amount
    // off the total.
    if (m_mx->state() == DataSetState::Insert) {
        m_mx->cancel();
        return;
    }
    // The deletion stays in the client until the document is saved, so Cancel can still bring the
    // line back.
    m_mx->deleteRecord();
}

// Runs a move of the header. The scroll hooks ask about unsaved changes and load the new lines;
// other errors than Abort go on to the caller. An empty header set is left alone.
void TfrmComDj::moveTo(const std::function<void()> &move)
{
    if (!m_zb->isActive() || m_zb->isEmpty())
        return;
    try {
        move();
    } catch (const clientdata::Abort &) {
        return; // the user kept the document (Cancel to the save question)
    }
    SetButton();
}

void TfrmComDj::aFirstExecute()
{
    moveTo([this] { m_zb->first(); });
}

void TfrmComDj::aPriorExecute()
{
    moveTo([this] { m_zb->prior(); });
}

void TfrmComDj::aNextExecute()
{
    moveTo([this] { m_zb->next(); });
}

// True means the caller may go on: the changes were saved or thrown away. After Yes the result is
// that of the save, so a document that could not be saved holds the caller back just as Cancel
// does.
bool TfrmComDj::SaveQuery()
{
    switch (widgets::MessageBox::askYesNoCancel(this, QStringLiteral("资料保存"),
                                                QStringLiteral("是否保存对当前资料的修改?"))) {
    case widgets::MessageBox::Answer::Yes: return aSaveExecute();
    case widgets::MessageBox::Answer::No: aCancelExecute(); return true;
    case widgets::MessageBox::Answer::Cancel: return false;
    }
    return false;
}

// Stores the name of the chosen person, not the code. The header enters edit state after a choice
// has been made, so a dialog left without one changes nothing.
void TfrmComDj::pickStaffInto(QStringView fieldName)
{
    if (FEditMode() == u"V")
        return;
    if (const std::optional<lookups::PickedStaff> staff = lookups::pickStaff(this)) {
        if (!zbEditing())
            m_zb->edit();
        zbField(fieldName)->setAsString(staff->name);
    }
}

// Brings in lines of other documents. Which documents can serve depends on the form and its
// variant; 0 comes back in view mode and for a form without a source.
int TfrmComDj::referLines(qint64 partnerId, const QString &partnerName)
{
    if (FEditMode() == u"V")
        return 0;
    const std::optional<lookups::ReferSource> source =
        referSource(objectName(), variant() ? variant()->code : QString());
    if (!source)
        return 0;
    return lookups::referLines(*source, *m_mx, partnerId, partnerName, this);
}

void TfrmComDj::aPrintExecute()
{
    // printSettings() of the grid returns a reference, so this assignment replaces the settings
    // the preview then uses.
    m_grid->printSettings() = printSettings();
    m_grid->printPreview(this);
}

// Puts the visible header controls into one text above the grid, as label and value in the order
// the controls were added.
widgets::GridPrintSettings TfrmComDj::printSettings() const
{
    widgets::GridPrintSettings s = widgets::GridPrintSettings::forWindow(m_caption);
    // The header's fields above the lines.
    QStringList header;
    for (widgets::DbControl *c : std::as_const(m_controls)) {
        const Field *f = c->field();
        if (!f || !c->widget()->isVisible())
            continue;
        QString text = f->displayText();
        // The field of a combo may hold a key; the text on screen is what belongs on paper.
        if (auto *combo = qobject_cast<QComboBox *>(c->widget()))
            text = combo->currentText();
        header << f->displayLabel() + QStringLiteral("：") + text;
    }
    s.beforeGridText = header.join(QStringLiteral("    "));
    return s;
}

// Builds the sheet from the widgets instead of the fields, so the export matches the panel. The
// lines come from the grid as typed values.
tables::DocumentSheet TfrmComDj::documentSheet() const
{
    tables::DocumentSheet doc;
    doc.title = m_caption;
    // The header panel as it looks: a sheet row per row of the panel, its texts left to right; the
    // audit badge is no part of the document.
    const auto textOf = [](QWidget *w) -> QString {
        if (auto *label = qobject_cast<QLabel *>(w))
            return w->objectName() == u"Badge" ? QString() : label->text();
        if (auto *check = qobject_cast<QCheckBox *>(w))
            return check->text() + (check->isChecked() ? QStringLiteral("：是") : QStringLiteral("：否"));
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->currentText();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        if (auto *edit = w->findChild<QLineEdit *>()) // an edit with its dialog button
            return edit->text();
        return {};
    };
    for (int r = 0; r < m_headerGrid->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < m_headerGrid->columnCount(); ++c) {
            QLayoutItem *item = m_headerGrid->itemAtPosition(r, c);
            QWidget *w = item ? item->widget() : nullptr;
            // The layout returns the same widget for every cell it spans. Its top left cell is
            // compared with the current one so its text is taken once: a check box over columns 2
            // and 3 counts at 2.
            int row = 0, column = 0, rows = 0, columns = 0;
            if (w)
                m_headerGrid->getItemPosition(m_headerGrid->indexOf(w), &row, &column, &rows, &columns);
            if (!w || w->isHidden() || row != r || column != c) // a widget spanning cells counts once
                continue;
            const QString text = textOf(w);
            if (!text.isEmpty())
                texts << text;
        }
        if (!texts.isEmpty())
            doc.headerRows << texts;
    }
    doc.lines = widgets::GridExporter::typedTable(m_grid);
    return doc;
}

// Returns the name of the written file, or an empty text when no file was chosen. The extension is
// put right before writing.
QString TfrmComDj::exportExcel()
{
    QString fileName;
    int index = 0;
    if (!widgets::GridExporter::chooseFile(this, m_caption, {QStringLiteral("Excel文件(*.xlsx)")}, &fileName,
                                           &index))
        return {};
    fileName = widgets::GridExporter::withExtension(fileName, widgets::ExportFormat::Excel);
    WaitCursor wait;
    tables::writeDocumentXlsx(documentSheet(), fileName);
    return fileName;
}

void TfrmComDj::copyDocument()
{
    // With insert state ruled out here, aNewExecute below goes ahead without the save question.
    if (m_zb->state() == DataSetState::Insert) {
        shell::showMessage(this, QStringLiteral("单据处于插入状态，不能复制！"));
        return;
    }
    if (!m_zb->isActive() || m_zb->isEmpty())
        return;
    // A snapshot of the header and its lines, then a new document of the same values.
    QVariantList header;
    // Values are kept by position, which holds because the same datasets are filled again with the
    // same fields. The copy is needed because starting the new document empties the lines.
    for (const Field *f : m_zb->fields())
        header << f->value();
    QList<QVariantList> rows;
    m_mx->disableControls();
    for (m_mx->first(); !m_mx->eof(); m_mx->next()) {
        QVariantList r;
        for (const Field *f : m_mx->fields())
            r << f->value();
        rows << r;
    }
    m_mx->enableControls();
    aNewExecute();
    // A kind may begin a new document with a blank line, which has no place before the copied
    // ones.
    if (m_mx->state() == DataSetState::Insert)
        m_mx->cancel();
    // Read after aNewExecute, so this is the number of the new document; the lines get it in place
    // of the old one.
    const QString billNo = zbField(u"DJBH") ? zbField(u"DJBH")->asString() : QString();
    const QList<Field *> zbFields = m_zb->fields();
    for (int i = 0; i < zbFields.size() && i < header.size(); ++i) {
        Field *f = zbFields[i];
        if (f->isCalculated() || f->isReadOnly())
            continue;
        // Date, bill number and ID belong to the new document and keep the values it was given.
        // The audit level below starts again at 0.
        const QString n = f->fieldName().toUpper();
        if (n == u"RQ" || n == u"DJBH" || n == u"ID")
            continue;
        f->setValue(n == u"UFLAG" ? QVariant(0) : header[i]);
    }
    const QList<Field *> mxFields = m_mx->fields();
    for (const QVariantList &r : std::as_const(rows)) {
        m_mx->append();
        for (int i = 0; i < mxFields.size() && i < r.size(); ++i) {
            Field *f = mxFields[i];
            // ZBID links a line to its header, so copying it would tie the line to the old
            // document. SRCNO and SRCSEQ are left at the new line's own values.
            const QString n = f->fieldName().toUpper();
            if (f->isCalculated() || n == u"SRCNO" || n == u"SRCSEQ" || n == u"ZBID")
                continue;
            f->setValue(n == u"DJBH" ? QVariant(billNo) : r[i]);
        }
        // Posting runs the usual line checks and hooks, so a copied line that lacks a required
        // field stops the copy.
        m_mx->post();
    }
    m_mx->first();
}

// Adds one unit of the item with this barcode or item code. False means no item matched, or none
// with ZT set, and the lines are unchanged.
bool TfrmComDj::enterBarcode(const QString &code)
{
    ClientDataSet *ds = shell::GetPoolDataSet();
    ds->setCommandText(QStringLiteral("select BH from HP where ZT = True and (BARCODE = %1 or BH = %1)")
                           .arg(shell::sqlText(code)));
    ds->open();
    const QString itemCode = ds->isEmpty() ? QString() : ds->field(u"BH")->asString();
    ds->close();
    if (itemCode.isEmpty()) {
        shell::showMessage(this, QStringLiteral("没有条码为“%1”的货品。").arg(code));
        return false;
    }
    // A new line still without its item takes the code; else one more on the line that has the
    // item already, or a new line.
    const bool blankNewLine = m_mx->state() == DataSetState::Insert && mxField(u"aBH")->asString().isEmpty();
    // A line being edited is posted before the search, as locate moves to another row.
    if (!blankNewLine && mxEditing())
        m_mx->post();
    // Scanning the same item again raises its quantity, from 1 to 2 on the second scan, instead of
    // adding a line.
    if (!blankNewLine && m_mx->locate(u"aBH", itemCode)) {
        m_mx->edit();
        mxField(u"SL")->setValue(mxField(u"SL")->asFloat() + 1);
    } else {
        if (!blankNewLine)
            m_mx->append();
        // Setting the code fills in the item through the change hook. The quantity is the 1 that a
        // new line starts with.
        mxField(u"aBH")->setAsString(itemCode);
    }
    m_mx->post();
    return true;
}

// Narrows the header dataset to one document. The statement is taken from the register window of
// the same form, so the fields match what the register shows; failing that from the kind itself,
// and last a plain select is built.
void TfrmComDj::openHeaderFor(const catalogue::WindowKind &kind, qint64 id)
{
    ClientDataSet *zb = shell::Data().dataSet(kind.dataSet);
    QString select;
    for (const catalogue::WindowKind &k : catalogue::windowKinds())
        if (k.family == catalogue::Family::Register && k.form == kind.className && !k.commandText.isEmpty()) {
            select = k.commandText;
            break;
        }
    if (select.isEmpty())
        select = kind.commandText;
    if (select.isEmpty())
        select = QStringLiteral("select Z.* from %1 Z ").arg(kind.dataSet.toUpper());
    zb->close();
    // The condition is appended as a where clause, so the chosen statement must not have one, and
    // it must call the header table Z.
    zb->setCommandText(select + QStringLiteral(" where Z.ID = ") + shell::sqlNumber(id)
                       + QStringLiteral(" order by Z.DJBH"));
    zb->open();
}

// ---- helpers ----

void TfrmComDj::setActionEnabled(Action a, bool on)
{
    if (QAction *act = action(a))
        act->setEnabled(on);
}

bool TfrmComDj::actionEnabled(Action a) const
{
    const QAction *act = action(a);
    return act && act->isEnabled();
}

// Null when the dataset is closed or has no such field, which is how shared code copes with kinds
// that lack a field.
Field *TfrmComDj::zbField(QStringView name) const
{
    return m_zb && m_zb->isActive() ? m_zb->findField(name) : nullptr;
}
Field *TfrmComDj::mxField(QStringView name) const
{
    return m_mx && m_mx->isActive() ? m_mx->findField(name) : nullptr;
}

bool TfrmComDj::zbEditing() const
{
    return m_zb->state() == DataSetState::Edit || m_zb->state() == DataSetState::Insert;
}

bool TfrmComDj::mxEditing() const
{
    return m_mx->state() == DataSetState::Edit || m_mx->state() == DataSetState::Insert;
}

// ---- keys and closing ----

void TfrmComDj::keyPressEvent(QKeyEvent *event) { QDialog::keyPressEvent(event); }

// Handles the keys of the line grid before the grid sees them; true means the key has been used
// up.
bool TfrmComDj::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Printable keys are swallowed on a read-only grid, while movement keys still reach it.
        if (m_grid->isReadOnly()) {
            if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && !key->text().isEmpty()
                && key->text().at(0).isPrint())
                return true; // nothing is typed into a document that cannot be changed
            return false;
        }
        // Enter moves right to the next editable column, then to the next line (a new one at the end).
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && !(key->modifiers() & Qt::ShiftModifier) && !m_grid->isEditing()) {
            // Leaves Enter to the grid while a cell editor is open or Shift is held.
            shell::guarded(this, [this] { enterInGrid(); });
            return true;
        }
        // Typing into the item code column opens the in-place item list; what follows goes there.
        if (m_itemList && m_itemList->isVisible()) {
            // Keys that arrive at the grid while the list is open are passed to the list's edit,
            // so fast typing is not lost.
            QApplication::sendEvent(m_itemList->edit(), event);
            return true;
        }
        const Field *f = m_grid->fieldOf(m_grid->selectedColumn());
        // The line set must have aPM: lines that use aBH for something other than an item, such as
        // the categories of a cash voucher, have no such field and get no item list. Keys with
        // Ctrl or Alt stay shortcuts.
        if (f && f->fieldName() == u"aBH" && mxField(u"aPM") && !key->text().isEmpty()
            && key->text().at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            && m_itemList && !m_itemList->isVisible()) {
            // The text is captured by value and becomes the first character in the list's edit.
            shell::guarded(this, [this, text = key->text()] { openItemListAt(text); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmComDj::openItemListAt(const QString &typed)
{
    // A document without lines gets its first one here, so the chosen code has a row to go into.
    if (m_mx->isEmpty())
        m_mx->append();
    const int column = m_grid->columnOf(u"aBH");
    const QModelIndex index = m_grid->model()->index(std::max(m_grid->currentRow(), 0), column);
    QRect cell = m_grid->visualRect(index);
    // The cell is measured in the grid's viewport, but the list is a child of the form, so the
    // corner is converted.
    cell.moveTopLeft(m_grid->viewport()->mapTo(this, cell.topLeft()));
    m_itemList->popUp(cell, typed);
}

// Moves the input on as Enter does: along the line past columns that cannot be edited, then to the
// next line.
void TfrmComDj::enterInGrid()
{
    int column = m_grid->selectedColumn() + 1;
    while (column < m_grid->columnCount() - 1
           && (m_grid->column(column).readOnly || !m_grid->column(column).visible
               || (m_grid->fieldOf(column) && m_grid->fieldOf(column)->isReadOnly())))
        ++column;
    // With 8 visible columns Enter stops as far as index 6; reaching index 7 goes on to the next
    // line.
    if (column < m_visibleColumns - 1) {
        m_grid->setSelectedColumn(column);
        return;
    }
    // the last column: the next line, or a new one at the end
    if (m_mx->recNo() < m_mx->recordCount()) {
        // An edited line is posted before the move, so its checks run while the cursor is still on
        // it.
        if (mxEditing())
            m_mx->post();
        m_mx->next();
    } else {
        m_mx->append();
    }
    // Starts the line at its first column, or at the second when the first is read-only, as a line
    // number is.
    m_grid->setSelectedColumn(m_grid->column(0).readOnly ? 1 : 0);
}

void TfrmComDj::closeEvent(QCloseEvent *event)
{
    // FormCloseQuery: unsaved changes ask first; Cancel keeps the form open.
    if (m_canSave && m_shown && !SaveQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the Exit button end here without a close event, so the question is asked here too.
// Staying in the form is simply returning without calling the base.
void TfrmComDj::reject()
{
    if (m_canSave && m_shown && !SaveQuery())
        return;
    m_canSave = false;
    QDialog::reject();
}

} // namespace documents
