/*
 * Imports items from an Excel or CSV file in stages: read, map headings to fields, check, confirm,
 * write. openFile() wraps the rows in an ItemImport and fills the mapping drop-downs; importData()
 * hands it the chosen mapping, stops if the check finds problems, asks for confirmation with the
 * preview's counts and then writes. m_import holds the file and its check results, m_headings its
 * trimmed titles and m_problems the current error list. showProblems() redraws the lists and the
 * summary from them, so it has to run after they change. Opening another file replaces all three.
 */
#include "client/reports/tfrmtranexcel.h"

#include "client/data/clientdataset.h"
#include "client/data/tdata.h"
#include "client/shell/datamodules.h"
#include "client/shell/shellmessages.h"
#include "client/tables/tablewriter.h"
#include "client/widgets/gridexporter.h"
#include "client/widgets/messagebox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports {

using basedata::ImportProblem;
using basedata::ItemImport;

namespace {

// One chooser shared by all windows of this class, created on first use. It starts empty, which
// makes chooseFile() show the standard file dialog.
TFrmTranExcel::FileChooser &fileChooser()
{
    static TFrmTranExcel::FileChooser chooser;
    return chooser;
}

const QString kTitle = QStringLiteral("提示");

// Ties the wait cursor to a scope, so it is undone on an exception too. The scopes that use it end
// before a message box opens, so the user answers with a normal cursor.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The list starts without rows; callers set the row count before they call setRow(). Its cells
// cannot be edited, but widgets placed in them, such as the mapping drop-downs, still work.
QTableWidget *makeList(const QStringList &titles, QWidget *parent, const char *name)
{
    auto *list = new QTableWidget(0, int(titles.size()), parent);
    list->setObjectName(QLatin1String(name));
    list->setHorizontalHeaderLabels(titles);
    list->verticalHeader()->hide();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->horizontalHeader()->setStretchLastSection(true);
    return list;
}

// The row must already exist. The table owns the new items and deletes those they replace, so a
// list can be refilled without clearing it first.
void setRow(QTableWidget *list, int row, const QStringList &texts)
{
    for (int c = 0; c < texts.size(); ++c)
        list->setItem(row, c, new QTableWidgetItem(texts[c]));
}

} // namespace

TFrmTranExcel::TFrmTranExcel(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTranExcel"));
    setWindowTitle(QStringLiteral("从EXCEL文件导入数据库"));
    resize(820, 600);
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *choose = new QPushButton(QStringLiteral("1.选择源Excel文件"), this);
    choose->setObjectName(QStringLiteral("btnOpen"));
    // Not wrapped in shell::guarded() like the import button, because openFile() guards the
    // reading of the file itself.
    connect(choose, &QPushButton::clicked, this, [this] { chooseFile(); });
    auto *run = new QPushButton(QStringLiteral("2.导入数据到数据库"), this);
    run->setObjectName(QStringLiteral("btnImport"));
    connect(run, &QPushButton::clicked, this, [this] { shell::guarded(this, [this] { importData(); }); });
    m_encoding = new QComboBox(this);
    m_encoding->setObjectName(QStringLiteral("cbEncoding"));
    // The order must match the values of CsvEncoding, since the index is cast to that type and
    // back.
    m_encoding->addItems(
        {QStringLiteral("自动识别"), QStringLiteral("UTF-8"), QStringLiteral("GBK/GB18030")});
    // activated fires only on a choice by the user, so the setCurrentIndex() inside setEncoding()
    // does not call it again.
    connect(m_encoding, &QComboBox::activated, this,
            [this] { setEncoding(tables::CsvEncoding(m_encoding->currentIndex())); });
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(choose);
    top->addWidget(run);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("CSV文件编码:"), this));
    top->addWidget(m_encoding);
    top->addStretch(1);
    top->addWidget(close);
    layout->addLayout(top);

    m_fileLabel = new QLabel(this);
    m_fileLabel->setObjectName(QStringLiteral("lblFile"));
    layout->addWidget(m_fileLabel);

    auto *help =
        new QLabel(QStringLiteral("“源字段名：”是系统中显示的字段名称；“对应的Excel字段：”是Excel表格第一行的"
                                  "标题。不导入的字段请留空。"),
                   this);
    help->setWordWrap(true);
    layout->addWidget(help);

    m_fields =
        makeList({QStringLiteral("序号"), QStringLiteral("源字段名"), QStringLiteral("对应的Excel字段")},
                 this, "gridFields");
    m_fields->setColumnWidth(0, 50);
    m_fields->setColumnWidth(1, 180);
    layout->addWidget(m_fields, 3);

    auto *existing = new QHBoxLayout;
    existing->addWidget(new QLabel(QStringLiteral("编号已存在的货品:"), this));
    m_existing = new QButtonGroup(this);
    auto *skip = new QRadioButton(QStringLiteral("跳过，不导入"), this);
    skip->setObjectName(QStringLiteral("rbSkip"));
    auto *update = new QRadioButton(QStringLiteral("用文件中的资料更新"), this);
    update->setObjectName(QStringLiteral("rbUpdate"));
    skip->setChecked(true);
    // importData() and setUpdateExisting() rely on these ids: 0 skips existing items, 1 updates
    // them.
    m_existing->addButton(skip, 0);
    m_existing->addButton(update, 1);
    existing->addWidget(skip);
    existing->addWidget(update);
    existing->addStretch(1);
    layout->addLayout(existing);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    layout->addWidget(m_summary);

    m_tabs = new QTabWidget(this);
    m_problemList = makeList({QStringLiteral("行号"), QStringLiteral("列"), QStringLiteral("原因")}, this,
                             "gridProblems");
    m_duplicateList =
        makeList({QStringLiteral("行号"), QStringLiteral("货品编号"), QStringLiteral("已有货品名称")}, this,
                 "gridDuplicates");
    // showProblems() addresses the tabs by position, errors at 0 and existing codes at 1, so the
    // order matters.
    m_tabs->addTab(m_problemList, QStringLiteral("错误清单"));
    m_tabs->addTab(m_duplicateList, QStringLiteral("已存在的编号"));
    layout->addWidget(m_tabs, 2);

    auto *bottom = new QHBoxLayout;
    m_exportButton = new QPushButton(QStringLiteral("导出错误清单"), this);
    m_exportButton->setObjectName(QStringLiteral("btnExportProblems"));
    m_exportButton->setEnabled(false);
    connect(m_exportButton, &QPushButton::clicked, this,
            [this] { shell::guarded(this, [this] { exportProblems(); }); });
    bottom->addStretch(1);
    bottom->addWidget(m_exportButton);
    layout->addLayout(bottom);

    // Without a file this creates the field rows with drop-downs that offer only the blank entry.
    fillMapping();
}

TFrmTranExcel::~TFrmTranExcel() = default;

// Affects every window of this class, open or not. Passing an empty function brings back the
// standard file dialog.
void TFrmTranExcel::setFileChooser(FileChooser chooser) { fileChooser() = std::move(chooser); }

void TFrmTranExcel::chooseFile()
{
    QString fileName;
    if (fileChooser()) {
        // A chooser that returns false means the user cancelled, and the file already open stays
        // in use.
        if (!fileChooser()(this, &fileName))
            return;
    } else {
        fileName = QFileDialog::getOpenFileName(
            this, QStringLiteral("选择源Excel文件"), QString(),
            QStringLiteral("Excel 工作表 (*.xlsx);;CSV 文件 (*.csv *.txt);;所有文件 (*)"));
        if (fileName.isEmpty())
            return;
    }
    openFile(fileName);
}

// The file is read into a local list first, so when reading fails the previous file, mapping and
// error list stay as they were and false is returned.
bool TFrmTranExcel::openFile(const QString &fileName)
{
    QList<QStringList> rows;
    const bool read = shell::guarded(this, [&] {
        WaitCursor wait;
        rows = tables::readTableFile(fileName, encoding());
    });
    if (!read)
        return false;
    m_fileName = fileName;
    m_import = std::make_unique<ItemImport>(rows);
    // Blank headings are kept, so a position in this list is also the column number in the sheet.
    // mapping() depends on that.
    m_headings.clear();
    for (const QString &h : m_import->headings())
        m_headings << h.trimmed();
    m_fileLabel->setText(QStringLiteral("源文件：%1（%2 行资料）")
                             .arg(QFileInfo(fileName).fileName())
                             .arg(m_import->dataRows()));
    // The old errors belong to the previous file and must go before the lists are redrawn; the
    // duplicates already come from the new import.
    m_problems.clear();
    showProblems();
    fillMapping();
    return true;
}

// The drop-down is set first because openFile() reads the encoding from it. Reading the file again
// also discards mappings chosen by hand, as fillMapping() applies the defaults anew.
void TFrmTranExcel::setEncoding(tables::CsvEncoding encoding)
{
    if (m_encoding->currentIndex() != int(encoding))
        m_encoding->setCurrentIndex(int(encoding));
    // A workbook has no encoding to choose; a CSV file is read again, its mapping by its headings.
    if (!m_fileName.isEmpty() && QFileInfo(m_fileName).suffix().toLower() != u"xlsx")
        openFile(m_fileName);
}

tables::CsvEncoding TFrmTranExcel::encoding() const
{
    return tables::CsvEncoding(m_encoding->currentIndex());
}

// Runs once while the window is built and again for each file opened. The rows and drop-downs are
// created the first time only; later calls just refill them.
void TFrmTranExcel::fillMapping()
{
    const QList<basedata::ImportField> &fields = ItemImport::fields();
    const QHash<QString, int> defaults = m_import ? m_import->defaultMapping() : QHash<QString, int>();
    m_fields->setRowCount(int(fields.size()));
    for (int r = 0; r < fields.size(); ++r) {
        const basedata::ImportField &f = fields[r];
        QComboBox *combo = m_maps.value(f.field);
        if (!combo) {
            setRow(m_fields, r,
                   {QString::number(r + 1), f.caption + (f.required ? QStringLiteral(" *") : QString())});
            combo = new QComboBox(m_fields);
            combo->setObjectName(QStringLiteral("cbMap") + f.field);
            m_fields->setCellWidget(r, 2, combo);
            m_maps.insert(f.field, combo);
        }
        combo->clear();
        // The blank entry at index 0 stands for "not imported" and is the fallback whenever a
        // heading cannot be found.
        combo->addItem(QString());
        // Offers each heading once and leaves out blank ones: the headings A, blank, A, B give the
        // entries blank, A, B.
        for (const QString &h : std::as_const(m_headings))
            if (!h.isEmpty() && combo->findText(h) < 0)
                combo->addItem(h);
        // A sheet column is not an entry number: in that example B is column 3 but entry 2, so the
        // entry is found by its text. A field without a default column gets -1 and so the blank
        // entry.
        const int column = defaults.value(f.field, -1);
        combo->setCurrentIndex(column >= 0 ? std::max(combo->findText(m_headings.value(column)), 0) : 0);
    }
}

// An unknown field and a field left unmapped both give an empty string.
QString TFrmTranExcel::headingOf(const QString &field) const
{
    const QComboBox *combo = m_maps.value(field);
    return combo ? combo->currentText() : QString();
}

// A heading the file does not have clears the field's mapping, because the failed search falls
// back to the blank entry. An unknown field is ignored.
void TFrmTranExcel::mapField(const QString &field, const QString &heading)
{
    if (QComboBox *combo = m_maps.value(field))
        combo->setCurrentIndex(std::max(combo->findText(heading), 0));
}

void TFrmTranExcel::setUpdateExisting(bool update) { m_existing->button(update ? 1 : 0)->setChecked(true); }

QHash<QString, int> TFrmTranExcel::mapping() const
{
    // A heading names the first column that has it, as the sheet is read left to right.
    QHash<QString, int> out;
    // With the headings A, blank, A, B a field mapped to A gets column 0 and one mapped to B gets
    // column 3. Fields left blank are absent from the result.
    for (const basedata::ImportField &f : ItemImport::fields()) {
        const QString heading = headingOf(f.field);
        if (!heading.isEmpty())
            out.insert(f.field, int(m_headings.indexOf(heading)));
    }
    return out;
}

// The static empty list lets a reference be returned before any file is open. Otherwise the
// reference points into m_import and is valid only until the next file is opened.
const QList<ItemImport::Duplicate> &TFrmTranExcel::duplicates() const
{
    static const QList<ItemImport::Duplicate> none;
    return m_import ? m_import->duplicates() : none;
}

// Returns true only after the rows have been written; a missing file, an unmapped key field, check
// errors, a "no" from the user and a refusal by the server all give false.
bool TFrmTranExcel::importData()
{
    if (!m_import || m_headings.isEmpty()) {
        widgets::MessageBox::information(this, kTitle, QStringLiteral("选择源Excel文件"));
        return false;
    }
    // The first entry of ItemImport::fields() is the key field, so the order of that list matters
    // here.
    if (headingOf(ItemImport::fields().first().field).isEmpty()) {
        widgets::MessageBox::information(this, kTitle, QStringLiteral("第一个字段是关键字段，不能为空！"));
        return false;
    }
    // The mapping and the choice for existing items are taken afresh on each attempt, so changes
    // made since the last one count without reopening the file.
    m_import->setMapping(mapping());
    const auto choice =
        m_existing->checkedId() == 1 ? ItemImport::Existing::Update : ItemImport::Existing::Skip;
    {
        WaitCursor wait;
        m_problems = m_import->check(choice);
    }
    // Called even when there are no errors, to empty the old list and show the duplicates and
    // counts before the user is asked to confirm.
    showProblems();
    if (!m_problems.isEmpty()) {
        widgets::MessageBox::warning(
            this, kTitle,
            QStringLiteral("文件中有 %1 处错误，没有导入任何资料。请改正后重新导入，错误清单可以导出。")
                .arg(m_problems.size()));
        return false;
    }
    const ItemImport::Preview preview = m_import->preview();
    if (!widgets::MessageBox::question(
            this, QStringLiteral("询问"),
            QStringLiteral("将新增 %1 个货品，更新 %2 个货品，跳过 %3 个已存在的货品。继续吗？")
                .arg(preview.inserted)
                .arg(preview.updated)
                .arg(preview.skipped)))
        return false;
    ItemImport::Result result;
    {
        WaitCursor wait;
        result = m_import->write();
    }
    if (!result.refused.isEmpty()) {
        // Rows refused by the server take the place of the check's empty list, so they appear in
        // the same tab and can be exported the same way.
        m_problems = result.refused;
        showProblems();
        widgets::MessageBox::warning(
            this, kTitle, QStringLiteral("服务器拒绝了 %1 行，没有导入任何资料。").arg(m_problems.size()));
        return false;
    }
    // The data module's item list shows the new items from now on.
    if (clientdata::ClientDataSet *items = shell::Data().findDataSet(u"Hp"); items && items->isActive())
        shell::guarded(this, [items] { items->refresh(); });
    // Replaces the "check passed" summary that showProblems() set before the confirmation.
    m_summary->setText(
        QStringLiteral("已导入：新增 %1 个货品，更新 %2 个货品。").arg(result.inserted).arg(result.updated));
    widgets::MessageBox::information(this, kTitle,
                                     QStringLiteral("数据导入成功！新增 %1 个货品，更新 %2 个货品。")
                                         .arg(result.inserted)
                                         .arg(result.updated));
    return true;
}

// Redraws both lists, the tab counts, the export button and the summary from the current state. It
// works before a file is open too, since duplicates() then gives an empty list.
void TFrmTranExcel::showProblems()
{
    m_problemList->setRowCount(int(m_problems.size()));
    for (int r = 0; r < m_problems.size(); ++r)
        setRow(m_problemList, r,
               {QString::number(m_problems[r].row), m_problems[r].column, m_problems[r].reason});
    const QList<ItemImport::Duplicate> &dups = duplicates();
    m_duplicateList->setRowCount(int(dups.size()));
    for (int r = 0; r < dups.size(); ++r)
        setRow(m_duplicateList, r, {QString::number(dups[r].row), dups[r].code, dups[r].name});
    m_tabs->setTabText(0, QStringLiteral("错误清单 (%1)").arg(m_problems.size()));
    m_tabs->setTabText(1, QStringLiteral("已存在的编号 (%1)").arg(dups.size()));
    m_exportButton->setEnabled(!m_problems.isEmpty());
    // Errors come only from a check or a write, so m_import is set whenever this list has entries.
    if (!m_problems.isEmpty()) {
        m_tabs->setCurrentIndex(0);
        m_summary->setText(QStringLiteral("检查了 %1 行：%2 处错误，没有导入。")
                               .arg(m_import->dataRows())
                               .arg(m_problems.size()));
    } else if (m_import && !dups.isEmpty()) {
        m_tabs->setCurrentIndex(1);
    }
    if (m_problems.isEmpty() && m_import) {
        const ItemImport::Preview p = m_import->preview();
        // Counts that are all zero clear the summary instead of claiming a passed check. With 5
        // new, 0 updated and 2 skipped items the sum is 7 and the counts are shown.
        if (p.inserted + p.updated + p.skipped > 0)
            m_summary->setText(QStringLiteral("检查通过：新增 %1，更新 %2，跳过 %3。")
                                   .arg(p.inserted)
                                   .arg(p.updated)
                                   .arg(p.skipped));
        else
            m_summary->clear();
    }
}

// Returns the name of the file written, or an empty string when there is nothing to export or the
// user cancels.
QString TFrmTranExcel::exportProblems()
{
    if (m_problems.isEmpty())
        return {};
    QString fileName;
    int index = 0;
    if (!widgets::GridExporter::chooseFile(
            this, QStringLiteral("导入错误清单"),
            {QStringLiteral("Excel文件(*.xlsx)"), QStringLiteral("CSV文件(*.csv)")}, &fileName, &index))
        return {};
    // index follows the order of the filters above: 0 is Excel, 1 is CSV. The extension has to be
    // settled before the call below, which picks the format from the file name alone.
    fileName = widgets::GridExporter::withExtension(
        fileName, index == 1 ? widgets::ExportFormat::Csv : widgets::ExportFormat::Excel);
    exportProblemsTo(fileName);
    return fileName;
}

void TFrmTranExcel::exportProblemsTo(const QString &fileName)
{
    tables::Table t;
    t.columns = {{QStringLiteral("行号"), QString(), 50},
                 {QStringLiteral("列"), QString(), 100},
                 {QStringLiteral("原因"), QString(), 300}};
    // The values must follow the order of the columns above. The row number is stored as an
    // integer, not as text.
    for (const ImportProblem &p : std::as_const(m_problems))
        t.rows.append({qint64(p.row), p.column, p.reason});
    // The suffix is compared in lower case, so "errors.CSV" is written as CSV. Any other suffix,
    // or none, gives a workbook.
    if (QFileInfo(fileName).suffix().toLower() == u"csv")
        tables::writeCsv(t, fileName);
    else
        tables::writeXlsx(t, fileName);
}

} // namespace reports
