/*
 * Shows the rows of Gz_Item in an editable grid and, on OK, saves them and reports the notes on
 * their formulas. The dataset is taken from shell::Data() and not created here, so the constructor
 * puts its own statement and a beforeInsert hook on it, and the destructor takes the hook off
 * again. okClicked() calls formulaNotes() before save(): that posts the open edit and reads the
 * rows as they stand.
 */
#include "client/hr/tgzitemfrm.h"

#include "client/data/clientdataset.h"
#include "client/hr/payrollrecalc.h"
#include "client/shell/datamodules.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/messagebox.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace hr {

TGzItemFrm::TGzItemFrm(QWidget *parent)
    : TEditTableFrm(*shell::Data().dataSet(u"Gz_Item"), parent)
{
    setWindowTitle(QStringLiteral("自定义工资栏目"));
    setObjectName(QStringLiteral("GzItemFrm"));
    clientdata::ClientDataSet &ds = dataSet();
    ds.close();
    ds.setCommandText(QStringLiteral("select * from Gz_Item order by HH"));
    ds.setPacketRecords(-1);
    ds.open();
    m_grid = new widgets::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->bind(&ds,
                 {{.fieldName = "F_Name", .title = "编码", .width = 62, .readOnly = true},
                  {.fieldName = "F_function", .title = "项目名称", .width = 125},
                  {.fieldName = "F_Gs", .title = "计算公式", .width = 357}});
    m_grid->setFooterVisible(true);
    // Column 0 is the read-only F_Name; the tint sets it apart from the two editable columns,
    // while a selected cell keeps its selection colour.
    m_grid->setCellColorCallback([](const widgets::CellState &cell, widgets::CellColors &colors) {
        if (cell.column == 0 && !cell.selected)
            colors.background = QColor(0xEC, 0xE9, 0xD8);
    });
    body()->addWidget(m_grid);
    resize(600, 520);
    // the footer row's insert is not the window's: no row is added here
    ds.hooks().beforeInsert = [](clientdata::ClientDataSet &) { throw clientdata::Abort(); };
}

void TGzItemFrm::okClicked()
{
    const QStringList notes = formulaNotes();
    if (save() && !notes.isEmpty())
        widgets::MessageBox::information(this, QStringLiteral("自定义工资栏目"), notes.join(u'\n'));
    accept();
}

TGzItemFrm::~TGzItemFrm()
{
    // A hook left behind would go on aborting inserts on this dataset after the window is gone.
    dataSet().hooks().beforeInsert = {};
    dataSet().close();
}

// Although const, this posts an open edit, so that the row being typed counts, and walks the
// cursor the grid is bound to. The bookmark brings the user's row back, and controls are disabled
// so the grid does not follow the walk. Rows with a blank F_function are left out.
QStringList TGzItemFrm::formulaNotes() const
{
    clientdata::ClientDataSet &ds = dataSet();
    if (ds.state() == clientdata::DataSetState::Edit)
        ds.post();
    QList<TGzItemInfor> items;
    const clientdata::Bookmark here = ds.bookmark();
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next())
        if (!ds.field(u"F_function")->asString().trimmed().isEmpty())
            items.append({ds.field(u"F_Name")->asString().trimmed(),
                          ds.field(u"F_function")->asString().trimmed(),
                          ds.field(u"F_Gs")->asString().trimmed()});
    ds.gotoBookmark(here);
    ds.enableControls();
    return PayrollRecalc(items).planNotes();
}

} // namespace hr
