/*
 * Edits the company settings through the common edit dialog and adds a page for a default date
 * range that lives in an ini file, not in the dataset. showStep() loads both and remembers the
 * audit level count; canSave() compares the edited count with it and leaves the result in
 * m_auditChanged. MyAfterApplyUpdates() relies on that flag, so canSave() has to run before it in
 * each save.
 */
#include "client/basedata/tsystemsetfrm.h"

#include "client/data/clientdataset.h"
#include "client/shell/clientpaths.h"
#include "client/shell/inifile.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/shell/valueroutines.h"
#include "client/widgets/messagebox.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace basedata {

namespace {

const QString kSection = QStringLiteral("CurrentWork");

EditSettings systemSettings()
{
    EditSettings s;
    s.objectName = QStringLiteral("SystemSetFrm");
    s.caption = QStringLiteral("系统设置");
    s.pages = {QStringLiteral("基本信息"), QStringLiteral("时序薄默认日期范围设置")};
    s.fields = {{.label = "企业名称：", .fieldName = "fCompanyName"},
                {.label = "多层审核：", .fieldName = "fAuditNum"}};
    // There is a single settings row to modify, so no id is generated.
    s.autoId = false;
    return s;
}

// Text that is missing or not an ISO date, such as "2024-13-01", gives today, so the date boxes
// always get a valid date.
QDate readDate(const QString &text)
{
    const QDate d = QDate::fromString(text.trimmed(), Qt::ISODate);
    return d.isValid() ? d : QDate::currentDate();
}

} // namespace

TSystemSetFrm::TSystemSetFrm(clientdata::ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, systemSettings(), parent)
{
    addPageWidget(0, QString(), new QLabel(QStringLiteral("重审核"), this));
    auto *choices = new QWidget(this);
    auto *row = new QHBoxLayout(choices);
    row->setContentsMargins(0, 0, 0, 0);
    m_choice = new QButtonGroup(this);
    // The ids 0 to 4 follow the order of the captions and are what the ini file stores as
    // ItemIndex; reordering the captions would change the meaning of saved settings, and
    // enableRange() tests for 2 and 3.
    int id = 0;
    for (const char *caption : {"当日", "当月", "当日前", "时间由", "所有"}) {
        auto *b = new QRadioButton(QString::fromUtf8(caption), choices);
        b->setObjectName(QStringLiteral("rbRange%1").arg(id));
        m_choice->addButton(b, id++);
        row->addWidget(b);
    }
    addPageWidget(1, QString(), choices, true);
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("seDays"));
    m_days->setRange(1, 30);
    m_days->setSuffix(QStringLiteral(" 天"));
    addPageWidget(1, QStringLiteral("当日前"), m_days);
    auto *dates = new QWidget(this);
    auto *dateRow = new QHBoxLayout(dates);
    dateRow->setContentsMargins(0, 0, 0, 0);
    m_dateA = new QDateEdit(dates);
    m_dateA->setObjectName(QStringLiteral("deDateA"));
    m_dateB = new QDateEdit(dates);
    m_dateB->setObjectName(QStringLiteral("deDateB"));
    for (QDateEdit *d : {m_dateA, m_dateB}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    dateRow->addWidget(m_dateA);
    dateRow->addWidget(new QLabel(QStringLiteral("至"), dates));
    dateRow->addWidget(m_dateB);
    addPageWidget(1, QStringLiteral("时间由"), dates);
    connect(m_choice, &QButtonGroup::idClicked, this, [this] { enableRange(); });
}

void TSystemSetFrm::showStep(const QString &mode)
{
    // The base step goes first, as the audit count read at the end comes from the dataset it
    // prepares.
    TfrmComEdit::showStep(mode);
    const shell::IniFile ini(shell::ClientPaths::systemSetIniFile());
    // Hand-edited values are brought into range: "9" becomes 4, and text that is no number becomes
    // 0. Without the clamp, button() could return null for an id that does not exist.
    const int choice =
        std::clamp(ini.readString(kSection, QStringLiteral("ItemIndex"), QStringLiteral("0")).toInt(), 0, 4);
    m_choice->button(choice)->setChecked(true);
    m_days->setValue(
        std::clamp(ini.readString(kSection, QStringLiteral("Day"), QStringLiteral("1")).toInt(), 1, 30));
    m_dateA->setDate(readDate(ini.readString(kSection, QStringLiteral("DateA"))));
    m_dateB->setDate(readDate(ini.readString(kSection, QStringLiteral("DateB"))));
    // Checking a button from code does not emit idClicked, so the dependent boxes are set here by
    // hand.
    enableRange();
    m_auditNum = dataSet()->field(u"fAuditNum")->asInteger();
}

void TSystemSetFrm::showEvent(QShowEvent *event)
{
    // An empty mode means that no caller has run showStep() yet; a dialog prepared beforehand
    // keeps its mode and data.
    if (editMode().isEmpty())
        showStep(QStringLiteral("M"));
    TfrmComEdit::showEvent(event);
}

void TSystemSetFrm::enableRange()
{
    m_days->setEnabled(m_choice->checkedId() == 2);
    m_dateA->setEnabled(m_choice->checkedId() == 3);
    m_dateB->setEnabled(m_choice->checkedId() == 3);
}

bool TSystemSetFrm::canSave()
{
    const qint64 levels = dataSet()->field(u"fAuditNum")->asInteger();
    // Recomputed at each attempt, so a count set back to its old value after a refusal passes
    // without the checks below.
    m_auditChanged = levels != m_auditNum;
    if (!m_auditChanged)
        return true;
    if (levels < 1 || levels > 9) {
        widgets::MessageBox::warning(this, QStringLiteral("系统设置"),
                                     QStringLiteral("多层审核只能是 1 到 9 级。"));
        return false;
    }
    // Existing rows block the change only when the count differs; the company name and the date
    // range can still be saved.
    if (shell::GetSQLValue(QStringLiteral(" select count(*) from Inv_ItemList")).toLongLong() > 0) {
        widgets::MessageBox::warning(
            this, QStringLiteral("系统设置"),
            QStringLiteral("重新设置多层审核时，不能有已经审核的单据。请把已经审核的单据全部消审！"));
        return false;
    }
    return true;
}

void TSystemSetFrm::MyAfterApplyUpdates()
{
    TfrmComEdit::MyAfterApplyUpdates();
    if (m_auditChanged) {
        // the audit operations of documents: step 1 is "审核", each further step its numeral
        const qint64 levels = dataSet()->field(u"fAuditNum")->asInteger();
        // The old rows go first, so the inserts start from an empty 04 group and a lower count
        // leaves no surplus steps behind.
        shell::ExecSQLText(QStringLiteral("delete from Sys_FuncItem where Indexno like '04%' "));
        // Starts at the second step: with 3 levels, k = 1 writes 041 and Auditing2, and k = 2
        // writes 042 and Auditing3. With 1 level nothing is inserted.
        for (qint64 k = 1; k < levels; ++k)
            shell::ExecSQLText(
                QStringLiteral("insert into Sys_FuncItem(ObjectType, IndexNo, FuncItemNo, FuncItemName, "
                               "FuncItemDesc) values ('Bill', ")
                + shell::sqlText(QStringLiteral("04%1").arg(k)) + u','
                + shell::sqlText(QStringLiteral("Auditing%1").arg(k + 1)) + u','
                + shell::sqlText(shell::DigitToChinese(QString::number(k + 1)) + QStringLiteral("审")) + u','
                + shell::sqlText(QStringLiteral("第%1级审核").arg(k + 1)) + u')');
        // The new count becomes the one to compare with, so a second save in the same dialog does
        // not rebuild the rows.
        m_auditNum = levels;
        m_auditChanged = false;
    }
    writeRange();
}

void TSystemSetFrm::writeRange()
{
    shell::IniFile ini(shell::ClientPaths::systemSetIniFile());
    // checkedId() is -1 when no button is checked; that is stored as 0, the first choice.
    ini.writeString(kSection, QStringLiteral("ItemIndex"),
                    QString::number(std::max(m_choice->checkedId(), 0)));
    ini.writeString(kSection, QStringLiteral("Day"), QString::number(m_days->value()));
    // Written in the ISO form that readDate() parses, whatever the display format of the boxes.
    ini.writeString(kSection, QStringLiteral("DateA"), m_dateA->date().toString(Qt::ISODate));
    ini.writeString(kSection, QStringLiteral("DateB"), m_dateB->date().toString(Qt::ISODate));
}

} // namespace basedata
