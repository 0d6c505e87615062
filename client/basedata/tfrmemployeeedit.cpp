/*
 * Edits one staff record in a tabbed dialog: the first page holds the particulars and a picture,
 * the others show read-only records about the same person. The particulars go through the dataset
 * passed in, while the picture has a table of its own and is written there at once, apart from the
 * dialog's save. The picture follows the current row through m_shownFor; a record tab queries by
 * staff code when it is opened. One dataset serves the record tabs in turn, so it is loaded anew
 * at each switch.
 */
#include "client/basedata/tfrmemployeeedit.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/shell/datamodules.h"
#include "client/shell/helpcode.h"
#include "client/shell/shellmessages.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "client/widgets/datagrid.h"
#include "client/widgets/dbcontrols.h"
#include "client/widgets/messagebox.h"
#include "common/error.h"

#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace basedata {

using clientdata::ClientDataSet;
using clientdata::DataSetState;
using clientdata::Field;

// Describes one record tab: table is queried where key equals the staff code, columns lays out the
// grid, and message is what a double click on the grid shows.
struct TfrmEmployeeEdit::RecordPage {
    QString title, table, key, message;
    QList<widgets::GridColumn> columns;
};

namespace {

EditSettings staffSettings()
{
    using K = EditField::Kind;
    EditSettings s;
    s.objectName = QStringLiteral("frmEmployeeEdit");
    s.caption = QStringLiteral("员工信息");
    // The order is fixed by position: page 0 takes the fields, and page n belongs to entry n - 1
    // of recordPages. Inserting or moving a tab means changing both lists together.
    s.pages = {QStringLiteral("基本信息"), QStringLiteral("培训"), QStringLiteral("奖惩"),
               QStringLiteral("调动"), QStringLiteral("考评")};
    s.columns = 3;
    s.fields = {
        {.label = "编    号：", .fieldName = "BH"},
        {.label = "姓    名：", .fieldName = "XM"},
        {.label = "助 记 码：", .fieldName = "S1"},
        {.label = "性    别：", .fieldName = "XB", .kind = K::ComboList, .items = {"男", "女"}},
        {.label = "部    门：",
         .fieldName = "BMID",
         .kind = K::Lookup,
         .lookup = {"Bm", "ID", "MC", "BM", "aBMMC"}},
        {.label = "民    族：", .fieldName = "MZ", .kind = K::PickList, .pickList = "民族"},
        {.label = "学    历：", .fieldName = "XL", .kind = K::PickList, .pickList = "学历"},
        {.label = "职    务：", .fieldName = "ZW", .kind = K::PickList, .pickList = "职务"},
        {.label = "技术职称：", .fieldName = "JSZC", .kind = K::PickList, .pickList = "技术职称"},
        {.label = "专    业：", .fieldName = "ZUANYE", .kind = K::PickList, .pickList = "专业"},
        {.label = "学历类别：", .fieldName = "XLLB", .kind = K::PickList, .pickList = "学历类别"},
        {.label = "政治面貌：", .fieldName = "ZZMM", .kind = K::PickList, .pickList = "政治面貌"},
        {.label = "出生日期：", .fieldName = "CSRQ"},
        {.label = "毕业时间：", .fieldName = "BYRQ"},
        {.label = "毕业院校：", .fieldName = "XUEXIAO"},
        {.label = "聘用形式：", .fieldName = "PYXS", .kind = K::PickList, .pickList = "聘用形式"},
        {.label = "籍    贯：", .fieldName = "JG"},
        {.label = "录用来源：", .fieldName = "LAIYUAN", .kind = K::PickList, .pickList = "录用来源"},
        {.label = "现居住地：", .fieldName = "ZZ"},
        {.label = "身份证号：", .fieldName = "SFZCODE"},
        {.label = "联系电话：", .fieldName = "LXDH"},
        {.label = "手    机：", .fieldName = "MOVEPHONE"},
        {.label = "电子邮件：", .fieldName = "S2"},
        {.label = "医 保 号：", .fieldName = "YBH"},
        {.label = "社 保 号：", .fieldName = "SBH"},
        {.label = "公 积 金：", .fieldName = "GJJ"},
        {.label = "员工档案号：", .fieldName = "DAH"},
        {.label = "工资卡号：", .fieldName = "GZKH"},
        {.label = "基本工资：", .fieldName = "JBGZ"},
        {.label = "入职日期：", .fieldName = "RZRQ"},
        {.label = "转正日期：", .fieldName = "ZZRQ"},
        {.label = "合同签订：", .fieldName = "QDRQ"},
        {.label = "合同到期：", .fieldName = "HTDQSJ"},
        {.label = "本单位工龄：", .fieldName = "DWGL"},
        {.label = "工    龄：", .fieldName = "GL"},
        {.label = "业 务 员", .fieldName = "YWYBZ", .kind = K::CheckBox, .newRowValue = false},
        {.label = "已 离 职", .fieldName = "LZ", .kind = K::CheckBox, .newRowValue = false},
        {.label = "已 参 保", .fieldName = "HF", .kind = K::CheckBox, .newRowValue = false},
        {.label = "已   婚", .fieldName = "CB", .kind = K::CheckBox, .newRowValue = false},
        {.label = "离职日期：", .fieldName = "LZRQ"},
        {.label = "离职类型：", .fieldName = "LZLX", .kind = K::ComboList, .items = {"辞职", "辞退", "退休"}},
        {.label = "离职原因：", .fieldName = "LZYY"},
        {.label = "个人简历：", .fieldName = "GRJL", .kind = K::Memo, .wide = true},
        {.label = "备    注：", .fieldName = "BZ", .wide = true},
    };
    s.mustInputFields = QStringLiteral("BH;XM;BMID");
    return s;
}

std::function<QString(QWidget *)> &pictureChooser()
{
    static std::function<QString(QWidget *)> chooser;
    return chooser;
}

// A picture's file type by its stored extension (".jpeg" is a JPEG picture like ".jpg").
const char *formatOf(const QString &ext)
{
    // Compared with the leading dot and in lower case, so ".JPG" gives "JPG" while "jpg" without
    // its dot gives null.
    const QString e = ext.toLower();
    if (e == u".bmp")
        return "BMP";
    if (e == u".jpg" || e == u".jpeg")
        return "JPG";
    return nullptr;
}

} // namespace

const QList<TfrmEmployeeEdit::RecordPage> &TfrmEmployeeEdit::recordPages()
{
    // Built once on the first call and kept for the whole run, so references handed out stay
    // valid. The key differs by table: F_EmpCode for the training records, F_Code for the other
    // three.
    static const QList<RecordPage> pages{
        {QStringLiteral("培训"),
         QStringLiteral("Rs_PX"),
         QStringLiteral("F_EmpCode"),
         QStringLiteral("请到【员工培训管理】模块进行相关操作！"),
         {{.fieldName = "F_EmpCode", .title = "员工编号"},
          {.fieldName = "F_EmpName", .title = "员工名称"},
          {.fieldName = "F_EmpDept", .title = "部门"},
          {.fieldName = "F_fromDate", .title = "开始日期", .width = 80},
          {.fieldName = "F_toDate", .title = "结束日期", .width = 80},
          {.fieldName = "F_name", .title = "培训机构", .width = 100},
          {.fieldName = "F_address", .title = "培训地点", .width = 100},
          {.fieldName = "F_kecheng", .title = "培训课程", .width = 100},
          {.fieldName = "F_zhengshu", .title = "获得证书", .width = 100}}},
        {QStringLiteral("奖惩"),
         QStringLiteral("Rs_JC"),
         QStringLiteral("F_Code"),
         QStringLiteral("请到【员工奖惩管理】模块进行相关操作！"),
         {{.fieldName = "F_JCdate", .title = "奖惩日期", .width = 80},
          {.fieldName = "F_code", .title = "员工编号"},
          {.fieldName = "F_name", .title = "员工名称"},
          {.fieldName = "F_Xm", .title = "奖惩项目", .width = 100},
          {.fieldName = "F_Lx", .title = "奖惩类型"},
          {.fieldName = "F_PZemp", .title = "批准人员"},
          {.fieldName = "F_CXdate", .title = "撤销日期", .width = 80},
          {.fieldName = "F_Memo3", .title = "撤销理由", .width = 100}}},
        {QStringLiteral("调动"),
         QStringLiteral("Rs_DD"),
         QStringLiteral("F_Code"),
         QStringLiteral("请到【员工调动管理】模块进行相关操作！"),
         {{.fieldName = "F_DDdate", .title = "调动日期", .width = 80},
          {.fieldName = "F_code", .title = "员工编号"},
          {.fieldName = "F_name", .title = "员工名称"},
          {.fieldName = "F_OLDdept", .title = "原部门"},
          {.fieldName = "F_NewDept", .title = "新部门"},
          {.fieldName = "F_NewDuty", .title = "新职务"},
          {.fieldName = "F_DAcode", .title = "新档案号"},
          {.fieldName = "F_PZemp", .title = "批准人员"}}},
        {QStringLiteral("考评"),
         QStringLiteral("RS_KH"),
         QStringLiteral("F_Code"),
         QStringLiteral("请到【员工考评管理】模块进行相关操作！"),
         {{.fieldName = "F_KHdate", .title = "考核日期", .width = 80},
          {.fieldName = "F_code", .title = "员工编号"},
          {.fieldName = "F_name", .title = "员工名称"},
          {.fieldName = "F_dept", .title = "部门"},
          {.fieldName = "F_KHtype", .title = "考评类型"},
          {.fieldName = "F_KHqixian", .title = "考评期限"},
          {.fieldName = "F_KHtime", .title = "考评时间"},
          {.fieldName = "F_KHdj", .title = "考评等级"},
          {.fieldName = "F_KHcj", .title = "考评成绩"},
          {.fieldName = "F_PJemp", .title = "考核人员"}}},
    };
    return pages;
}

void TfrmEmployeeEdit::setPictureChooser(std::function<QString(QWidget *)> chooser)
{
    // Shared by the dialogs of this class and read at each click; an empty function brings the
    // standard file dialog back.
    pictureChooser() = std::move(chooser);
}

TfrmEmployeeEdit::TfrmEmployeeEdit(ClientDataSet *ds, QWidget *parent)
    : TfrmComEdit(ds, staffSettings(), parent)
{
    connect(static_cast<widgets::DbEdit *>(control(u"XM")), &QLineEdit::editingFinished, this,
            [this] { nameLeft(); });

    // The picture, right of the particulars.
    auto *box = new QWidget(page(0));
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(8, 0, 0, 0);
    m_picture = new QLabel(box);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFixedSize(120, 150);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setScaledContents(true); // stretched, as it was stored
    auto *load = new QPushButton(QStringLiteral("载入图片"), box);
    auto *clear = new QPushButton(QStringLiteral("清空图片"), box);
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could open the
    // file chooser or ask to clear the picture.
    for (QPushButton *b : {load, clear})
        b->setAutoDefault(false);
    boxLayout->addWidget(m_picture);
    boxLayout->addWidget(load);
    boxLayout->addWidget(clear);
    boxLayout->addStretch(1);
    // With three columns of fields this is grid column 6, just right of columns 0 to 5 that the
    // fields use. The box spans eight rows and stays at the top.
    static_cast<QGridLayout *>(page(0)->layout())
        ->addWidget(box, 0, 2 * settings().columns, 8, 1, Qt::AlignTop);
    connect(load, &QPushButton::clicked, this, [this] {
        const QString file = pictureChooser()
            ? pictureChooser()(this)
            : QFileDialog::getOpenFileName(this, QString(), QString(),
                                           QStringLiteral("all(*.jpg *.jpeg *.bmp);;*.jpg;*.jpeg (*.jpg "
                                                          "*.jpeg);;*.bmp (*.bmp)"));
        if (!file.isEmpty())
            loadPicture(file);
    });
    connect(clear, &QPushButton::clicked, this, [this] { clearPicture(); });

    // The record pages share one dataset of the dialog's own.
    m_records = new ClientDataSet(QStringLiteral("Records"), this);
    m_records->setConnection(&shell::Data().cn());
    m_records->setProviderName(QStringLiteral("pTmp"));
    m_records->setPacketRecords(-1);
    for (int i = 0; i < recordPages().size(); ++i) {
        const RecordPage &p = recordPages().at(i);
        // Entry i goes onto page i + 1, because page 0 holds the particulars: entry 0, the
        // training records, lands on page 1.
        auto *grid = new widgets::DataGrid(page(i + 1));
        grid->setObjectName(QStringLiteral("DBGrid") + p.table);
        grid->setReadOnly(true);
        grid->setRowSelect(true);
        grid->bind(m_records, p.columns);
        static_cast<QGridLayout *>(page(i + 1)->layout())->addWidget(grid, 0, 0, 1, 2 * settings().columns);
        m_recordGrids.append(grid);
        // The index is captured by value, since the loop variable is gone by the time of the
        // click.
        connect(grid, &QAbstractItemView::doubleClicked, this,
                [this, i] { shell::showMessage(this, recordPages().at(i).message); });
    }
    connect(pageControl(), &QTabWidget::currentChanged, this, [this](int index) {
        if (index > 0)
            showRecords(index);
    });
}

// Counts from 1 like the record tabs. QList::value returns a null pointer for an index out of
// range, so page 0 or 5 gives null.
widgets::DataGrid *TfrmEmployeeEdit::recordGrid(int page) const { return m_recordGrids.value(page - 1); }

QString TfrmEmployeeEdit::staffId() const
{
    // Gives an empty string when there is no current row, the dataset is closed or it has no ID
    // field; callers take that as nobody to read or store a picture for.
    const Field *id = dataSet()->findField(u"ID");
    return id && dataSet()->isActive() && !dataSet()->isEmpty() ? id->asString() : QString();
}

void TfrmEmployeeEdit::showStep(const QString &mode)
{
    // Opened ahead of the base step; a list that is already active is left alone, so its rows are
    // not read again.
    for (const char *name : {"Bm", "Yglb"})
        if (ClientDataSet *list = shell::Data().dataSet(QString::fromLatin1(name)); !list->isActive())
            list->open();
    TfrmComEdit::showStep(mode);
    setWindowTitle(QStringLiteral("员工信息"));
    showPicture();
}

void TfrmEmployeeEdit::dsOnNewRecord(ClientDataSet &ds)
{
    TfrmComEdit::dsOnNewRecord(ds); // the four yes/no boxes start cleared
    // Read once, so hire date and signing date agree even when midnight passes between the two
    // lines.
    const QDate today = QDate::currentDate();
    ds.field(u"RZRQ")->setAsDate(today);
    ds.field(u"QDRQ")->setAsDate(today);
    ds.field(u"MZ")->setAsString(QStringLiteral("汉族"));
    ds.field(u"XB")->setAsString(QStringLiteral("男"));
}

void TfrmEmployeeEdit::sDataChange(ClientDataSet &ds, Field *field)
{
    // A change to another field does not touch the picture; a row-level notice does so only when
    // the ID differs from m_shownFor, which saves a query for the same person.
    TfrmComEdit::sDataChange(ds, field); // the department's name follows BMID
    // Another row (or its key) shows its own picture; the file chosen for the last one is gone.
    if ((!field || field->fieldName().compare(u"ID", Qt::CaseInsensitive) == 0) && staffId() != m_shownFor)
        showPicture();
}

void TfrmEmployeeEdit::nameLeft()
{
    ClientDataSet *ds = dataSet();
    if (!ds->isActive() || ds->isEmpty())
        return;
    const QString code = shell::helpCode(ds->field(u"XM")->asString());
    // Nothing to do when the code already matches; without this test, merely leaving the name
    // would put the row into edit state. A differing S1 is replaced, even one typed by hand.
    if (ds->field(u"S1")->asString() == code)
        return;
    shell::guarded(this, [&] {
        if (ds->state() != DataSetState::Edit && ds->state() != DataSetState::Insert)
            ds->edit();
        ds->field(u"S1")->setAsString(code);
    });
}

// ---- picture ----

void TfrmEmployeeEdit::showPicture()
{
    const QString id = staffId();
    // Noted before the read, so that a failed or empty read is not repeated at each further notice
    // for the same person.
    m_shownFor = id;
    m_picture->clear();
    m_hasPicture = false;
    if (id.isEmpty())
        return;
    shell::guarded(this, [&] {
        ClientDataSet *read = shell::GetPoolDataSet();
        read->setCommandText(QStringLiteral("select * from Yg_Pict where ygid =") + shell::sqlKey(id));
        read->open();
        // Closes the borrowed pool dataset on every way out, the early return and an exception
        // included.
        struct Closer {
            ClientDataSet *ds;
            ~Closer() { ds->close(); }
        } closer{read};
        if (read->isEmpty())
            return;
        QPixmap pm;
        const char *format = formatOf(read->field(u"Ext")->asString());
        if (format && pm.loadFromData(read->field(u"pict")->value().toByteArray(), format)) {
            m_picture->setPixmap(pm);
            m_hasPicture = true;
        }
    });
}

bool TfrmEmployeeEdit::loadPicture(const QString &fileName)
{
    QFile file(fileName);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // The suffix is what follows the last dot: "a.b.JPEG" gives ".jpeg", and a name without one
    // gives ".", which formatOf rejects.
    const QString ext = u'.' + QFileInfo(fileName).suffix().toLower();
    QPixmap pm;
    const char *format = formatOf(ext);
    // The format is tested before decoding, because with a null format Qt would detect the type by
    // itself and let through a picture whose extension showPicture cannot handle.
    if (bytes.isEmpty() || !format || !pm.loadFromData(bytes, format)) {
        shell::showMessage(this, QStringLiteral("不支持图片格式！"));
        return false;
    }
    m_picture->setPixmap(pm);
    m_hasPicture = true;
    ClientDataSet *ds = dataSet();
    if (ds->state() == DataSetState::Insert || staffId().isEmpty())
        return true; // shown only until the staff member is saved
    // One picture per staff member: the old ones go in the same request as the new one.
    bool stored = false;
    try {
        ClientDataSet pictures(QStringLiteral("Yg_Pict"));
        pictures.setConnection(&shell::Data().cn());
        pictures.setProviderName(QStringLiteral("pYg_Pict"));
        pictures.setPacketRecords(-1);
        pictures.setCommandText(QStringLiteral("select * from yg_pict where YGID = ")
                                + shell::sqlKey(staffId()));
        pictures.open();
        // Deleting moves on to a remaining row, so the loop ends when none is left. It has to come
        // before the append, or it would delete the new row as well.
        while (!pictures.isEmpty())
            pictures.deleteRecord();
        pictures.append();
        pictures.field(u"ID")->setValue(ds->connection()->nextId(QStringLiteral("yg_pict")));
        // The file's own bytes are stored, not the scaled image, together with the dotted
        // extension showPicture needs to decode them: ".jpg" comes back as "JPG".
        pictures.field(u"pict")->setValue(bytes);
        pictures.field(u"Ext")->setAsString(ext);
        pictures.field(u"YGID")->setValue(staffId().toLongLong());
        pictures.post();
        // The deletions are only pending until this call, so an exception before it leaves the old
        // picture stored. A result other than 0 counts as failure.
        stored = pictures.applyUpdates(0) == 0;
    } catch (const common::Error &) {
        stored = false;
    }
    if (!stored)
        shell::showMessage(this, QStringLiteral("保存图片失败！"));
    return stored;
}

void TfrmEmployeeEdit::clearPicture()
{
    const QString id = staffId();
    if (id.isEmpty())
        return;
    if (!widgets::MessageBox::question(this, QStringLiteral("询问"), QStringLiteral("确实要删除图片吗？")))
        return;
    // The delete runs at once, not with the dialog's save, so cancelling the dialog later does not
    // bring the picture back.
    if (shell::guarded(this, [&] {
            shell::ExecSQLText(QStringLiteral("delete from YG_Pict where  ygid=") + shell::sqlKey(id));
        })) {
        // Only after the delete went through; if it failed, the picture stays on display as it is
        // still stored.
        m_picture->clear();
        m_hasPicture = false;
    }
}

// ---- records ----

void TfrmEmployeeEdit::showRecords(int page)
{
    if (page < 1 || page > recordPages().size())
        return;
    const RecordPage &p = recordPages().at(page - 1);
    // These tables refer to staff by code, not by the ID the picture uses. Without a row the code
    // is empty and the query still runs, so the last person's records do not linger.
    const QString code = dataSet()->isEmpty() ? QString() : dataSet()->field(u"BH")->asString();
    shell::guarded(this, [&] {
        // Closed first, so if the open fails the grid is left without rows and not with those of
        // another table.
        m_records->close();
        // Page 2 gives "select * from Rs_JC where F_Code = " followed by the code as sqlText
        // writes it.
        m_records->setCommandText(QStringLiteral("select * from ") + p.table + QStringLiteral(" where ")
                                  + p.key + QStringLiteral(" = ") + shell::sqlText(code));
        m_records->open();
    });
}

} // namespace basedata
