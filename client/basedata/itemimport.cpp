/*
 * Turns rows of text from a table into inserts and updates of the HP table, in two stages that
 * have to run in order. check() settles which column feeds which field, reads the codes and
 * categories of the account set, and builds a list of rows ready to write. write() takes that
 * list, loads the items it will change, fills one dataset and sends it in a single apply. The
 * static column table ties the stages together: cells, sizes and field pointers are held by
 * position in it. A problem found in check() empties the list, so a following write() does
 * nothing.
 */
#include "client/basedata/itemimport.h"

#include "client/data/clientdataset.h"
#include "client/data/remoteconnection.h"
#include "client/shell/datamodules.h"
#include "client/shell/helpcode.h"
#include "client/shell/sqlroutines.h"
#include "client/shell/sqltext.h"
#include "common/error.h"
#include "schema/catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace basedata {

using clientdata::ClientDataSet;
using clientdata::Field;

namespace {

// A column of the file: its field, the titles it goes by, whether a row must fill it.
struct ItemColumn {
    const char *field;
    // The first title doubles as the caption shown in problems and in the field list; the others
    // are just further headings that are recognised.
    QStringList titles;
    bool required = false;
    bool number = false;
};

// The order here is the order of Row::cells, sizes() and the field pointers in write(), which are
// indexed side by side. BH has to stay first, because write() takes the title of the first entry
// when it reports a row the server refused.
const QList<ItemColumn> &itemColumns()
{
    static const QList<ItemColumn> columns{
        {"BH", {QStringLiteral("编号"), QStringLiteral("货品编号")}, true},
        {"PM", {QStringLiteral("品名"), QStringLiteral("货品名称")}, true},
        {"GG", {QStringLiteral("规格"), QStringLiteral("货品规格")}},
        {"DW", {QStringLiteral("单位"), QStringLiteral("计量单位")}, true},
        {"HPLBID", {QStringLiteral("类别"), QStringLiteral("货品类别"), QStringLiteral("aHPLBMC")}, true},
        {"S1", {QStringLiteral("助记码")}},
        {"BARCODE", {QStringLiteral("条形码"), QStringLiteral("条行码")}},
        {"JJ", {QStringLiteral("采购价"), QStringLiteral("采购价格")}, false, true},
        {"JJJ", {QStringLiteral("销售价"), QStringLiteral("销售价格")}, false, true},
        {"JQJ", {QStringLiteral("领用价格")}, false, true},
        {"SX", {QStringLiteral("库存下限"), QStringLiteral("最低库存")}, false, true},
        {"XX", {QStringLiteral("库存上限"), QStringLiteral("最高库存")}, false, true},
    };
    return columns;
}

// Finds the field a heading stands for, or null for a column the import ignores. Field names match
// in any case, titles exactly after trimming, so " bh " and "编号" both give BH. The pointer leads
// into the static table and stays valid.
const ItemColumn *columnOf(const QString &title)
{
    const QString t = title.trimmed();
    for (const ItemColumn &c : itemColumns())
        if (t.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0 || c.titles.contains(t))
            return &c;
    return nullptr;
}

QString captionOf(const ItemColumn &c) { return c.titles.first(); }

// A number as typed into a file: plain, or with thousands separators.
std::optional<double> numberOf(QString text)
{
    // "1,250.5" becomes 1250.5. An empty text fails the conversion and gives no value, which
    // check() relies on when it compares the stock limits.
    text.remove(u',');
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// The position of a field in itemColumns().
qsizetype indexOf(const char *field)
{
    // The name must be one of the table's: past the loop the compiler may assume anything, so a
    // name removed from the table has to be removed from the callers too.
    const QList<ItemColumn> &columns = itemColumns();
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (std::strcmp(columns[i].field, field) == 0)
            return i;
    Q_UNREACHABLE();
    return -1;
}

// The longest text each of itemColumns() takes (0: no limit), as the items' table says.
const QList<int> &sizes()
{
    // Built once, on the first call, in step with itemColumns(). If the catalogue has no such
    // dataset or column the size stays 0, and check() then sets no limit on the length.
    static const QList<int> out = [] {
        QList<int> s;
        const schema::Dataset *items = schema::Catalogue::instance().datasetByProvider(u"pHp");
        for (const ItemColumn &ic : itemColumns()) {
            int size = 0;
            if (items)
                for (const schema::Column &c : items->columns)
                    if (c.qname() == QLatin1String(ic.field))
                        size = c.size;
            s.append(size);
        }
        return s;
    }();
    return out;
}

} // namespace

ItemImport::ItemImport(QList<QStringList> rows)
    : m_rows(std::move(rows))
{ }

const QList<ImportField> &ItemImport::fields()
{
    static const QList<ImportField> fields = [] {
        QList<ImportField> out;
        for (const ItemColumn &c : itemColumns())
            out.append({QLatin1String(c.field), captionOf(c), c.required, c.number});
        return out;
    }();
    return fields;
}

// When two headings name the same field the leftmost column wins here, whereas check() without a
// mapping set reports the second one as a problem.
QHash<QString, int> ItemImport::defaultMapping() const
{
    QHash<QString, int> mapping;
    const QStringList titles = headings();
    for (int i = 0; i < titles.size(); ++i)
        if (const ItemColumn *c = columnOf(titles[i]); c && !mapping.contains(QLatin1String(c->field)))
            mapping.insert(QLatin1String(c->field), i);
    return mapping;
}

// A negative column means the field is not imported. From this call on check() no longer derives
// columns from the headings, even if the mapping is empty; required fields left out are then
// reported as missing.
void ItemImport::setMapping(const QHash<QString, int> &mapping)
{
    m_columns.clear();
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it)
        if (it.value() >= 0)
            m_columns.insert(it.key(), it.value());
    m_mapped = true;
}

// Starts from nothing at each call, so it can be repeated with another choice or mapping. Problems
// of the file as a whole return early; problems of rows are gathered to the end, so that the user
// sees them together.
QList<ImportProblem> ItemImport::check(Existing choice)
{
    m_checked.clear();
    m_duplicates.clear();
    m_preview = {};
    QList<ImportProblem> problems;
    if (m_rows.isEmpty()) {
        problems.append({1, {}, QStringLiteral("文件是空的")});
        return problems;
    }
    const QStringList &titles = m_rows.first();
    if (!m_mapped) {
        // Two columns under one field's headings would leave it to chance which one counts.
        m_columns.clear();
        for (int i = 0; i < titles.size(); ++i)
            if (const ItemColumn *c = columnOf(titles[i])) {
                if (m_columns.contains(QLatin1String(c->field)))
                    problems.append({1, titles[i], QStringLiteral("这一列重复了")});
                else
                    m_columns.insert(QLatin1String(c->field), i);
            }
    }
    for (const ItemColumn &c : itemColumns())
        if (c.required && !m_columns.contains(QLatin1String(c.field)))
            problems.append({1, captionOf(c), QStringLiteral("文件缺少这一列")});
    // Without a dependable set of columns the rows would yield only follow-on errors, so they are
    // not looked at and the account set is not queried.
    if (!problems.isEmpty())
        return problems;

    // each field's column of the file, -1 for none
    const QList<ItemColumn> &columns = itemColumns();
    QList<int> fileColumn(columns.size(), -1);
    for (qsizetype i = 0; i < columns.size(); ++i)
        fileColumn[i] = m_columns.value(QLatin1String(columns[i].field), -1);
    const qsizetype bhAt = indexOf("BH"), sxAt = indexOf("SX"), xxAt = indexOf("XX");

    // What the account set holds: item codes (compared without regard to case, as the server
    // compares texts) and the categories by name and code. Of the items, those whose codes lie
    // between the file's first and last code: in a large account set a file's new items are
    // mostly a range of their own (codes of letters and digits only are ranged; any other
    // reads them all).
    QString first, last;
    // Finds the lowest and highest code in lower case: A100, a250 and A175 give the range a100 to
    // a250. One code with a space or a Chinese character in it turns the range off and the query
    // reads the whole table.
    bool ranged = fileColumn[bhAt] >= 0;
    for (int r = 1; r < m_rows.size() && ranged; ++r) {
        const QString code = m_rows[r].value(fileColumn[bhAt]).trimmed().toLower();
        if (code.isEmpty())
            continue;
        for (const QChar c : code)
            ranged = ranged && c.unicode() > 0x20 && c.unicode() < 0x7f;
        if (first.isEmpty() || code < first)
            first = code;
        if (last.isEmpty() || code > last)
            last = code;
    }
    QHash<QString, qint64> existing;
    QHash<qint64, QString> names;
    QHash<QString, QVariant> categories;
    {
        ClientDataSet *ds = shell::GetPoolDataSet();
        ds->setCommandText(QStringLiteral("select ID, BH, PM from HP")
                           + (ranged && !first.isEmpty()
                                  ? QStringLiteral(" where BH between %1 and %2")
                                        .arg(shell::sqlText(first), shell::sqlText(last))
                                  : QString()));
        ds->open();
        ds->fetchAll();
        for (ds->first(); !ds->eof(); ds->next()) {
            existing.insert(ds->field(u"BH")->asString().toLower(), ds->field(u"ID")->asInteger());
            names.insert(ds->field(u"ID")->asInteger(), ds->field(u"PM")->asString());
        }
        ds->close();
        // The same dataset serves both queries, so it is closed before its statement changes.
        ds->setCommandText(QStringLiteral("select ItemType, TypeName from Pub_ItemType"));
        ds->open();
        ds->fetchAll();
        for (ds->first(); !ds->eof(); ds->next()) {
            const QVariant code = ds->field(u"ItemType")->value();
            categories.insert(ds->field(u"TypeName")->asString(), code);
            // The "#" keeps codes apart from names in one hash. A cell "02" is looked up first as
            // a name and then as "#02", so a category named "02" takes precedence over one whose
            // code is 02.
            categories.insert(QStringLiteral("#") + ds->field(u"ItemType")->asString(), code);
        }
        ds->close();
    }

    QHash<QString, int> codesInFile; // lower-case code → the row that has it first
    codesInFile.reserve(m_rows.size());
    for (int r = 1; r < m_rows.size(); ++r) {
        const QStringList &cells = m_rows[r];
        Row row;
        row.line = r + 1;
        // Sized to the whole column table, so fields without a column in the file keep an empty
        // cell and the later steps can index by field without asking.
        row.cells.resize(columns.size());
        bool blank = true;
        for (qsizetype i = 0; i < columns.size(); ++i)
            if (fileColumn[i] >= 0) {
                // value() gives an empty text for a row that is shorter than the headings, so
                // trailing cells may be absent.
                row.cells[i] = cells.value(fileColumn[i]).trimmed();
                blank = blank && row.cells[i].isEmpty();
            }
        // Empty rows are passed over without a problem but still count in the numbering, so
        // row.line agrees with what the user sees in the file.
        if (blank)
            continue;
        // The number of problems before this row; if it has grown by the end of the checks, the
        // row is bad and is neither counted nor kept.
        const int before = int(problems.size());
        const auto refuse = [&](const ItemColumn &c, const QString &reason) {
            problems.append({row.line, captionOf(c), reason});
        };
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const ItemColumn &c = columns[i];
            if (fileColumn[i] < 0)
                continue;
            const QString &text = row.cells[i];
            if (text.isEmpty()) {
                if (c.required)
                    refuse(c, QStringLiteral("不能为空"));
                continue;
            }
            if (c.number) {
                if (!numberOf(text))
                    refuse(c, QStringLiteral("“%1”不是数字").arg(text));
                continue;
            }
            if (QLatin1String(c.field) == QLatin1String("HPLBID")) {
                // A category by its name, or by its code.
                QVariant code = categories.value(text);
                if (code.isNull())
                    code = categories.value(QStringLiteral("#") + text);
                if (code.isNull())
                    refuse(c, QStringLiteral("没有货品类别“%1”").arg(text));
                row.categoryCode = code;
                continue;
            }
            if (const int size = sizes()[i]; size > 0 && text.size() > size)
                refuse(c, QStringLiteral("超过 %1 个字符").arg(size));
        }
        const ItemColumn &code = columns[bhAt];
        if (const QString bh = row.cells[bhAt].toLower(); !bh.isEmpty()) {
            if (codesInFile.contains(bh))
                refuse(code, QStringLiteral("与第 %1 行的编号重复").arg(codesInFile.value(bh)));
            else
                codesInFile.insert(bh, row.line);
            // An unknown code gives 0, and from here on an existingId of 0 means a new item, in
            // the preview as well as in write().
            row.existingId = existing.value(bh);
            if (row.existingId != 0) {
                // Recorded before the choice is looked at, so the caller can show the existing
                // items and then check again with Skip or Update.
                m_duplicates.append({row.line, row.cells[bhAt], names.value(row.existingId)});
                if (choice == Existing::Refuse)
                    refuse(code, QStringLiteral("货品编号已经存在"));
            }
        }
        // The limits are compared when both cells hold numbers; an empty or unreadable one gives
        // no value. Equal limits pass: 10 and 10 is accepted, 11 and 10 is refused.
        const auto low = numberOf(row.cells[sxAt]);
        const auto high = numberOf(row.cells[xxAt]);
        if (low && high && *low > *high)
            refuse(columns[sxAt], QStringLiteral("最低库存应该小于最高库存"));
        if (problems.size() != before)
            continue;
        if (row.existingId == 0)
            ++m_preview.inserted;
        else if (choice == Existing::Skip) {
            ++m_preview.skipped;
            continue;
        } else
            ++m_preview.updated;
        m_checked.append(row);
    }
    // A file whose rows were all skipped is no error, it just leaves nothing to write. One with
    // headings and no filled rows is reported at row 2, where the first item belongs.
    if (problems.isEmpty() && m_checked.isEmpty() && m_preview.skipped == 0)
        problems.append({2, {}, QStringLiteral("文件没有货品")});
    // One bad row voids the good ones as well, which is what keeps write() to all or none.
    if (!problems.isEmpty()) {
        m_checked.clear();
        m_preview = {};
    }
    return problems;
}

ItemImport::Result ItemImport::write()
{
    Result result;
    if (m_checked.isEmpty())
        return result;
    clientdata::RemoteConnection &cn = shell::Data().cn();
    QStringList ids;
    for (const Row &row : std::as_const(m_checked))
        if (row.existingId != 0)
            ids << QString::number(row.existingId);
    ClientDataSet ds(QStringLiteral("ItemImport"));
    ds.setConnection(&cn);
    ds.setProviderName(QStringLiteral("pHp"));
    ds.setPacketRecords(-1);
    // Items 12 and 30 give "ID in (12,30)". With new items alone, "1 = 0" opens the dataset
    // without rows but with its fields, ready for appending.
    ds.setCommandText(
        QStringLiteral("select * from HP where ")
        + (ids.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("ID in (") + ids.join(u',') + u')'));
    ds.open();
    QHash<qint64, int> recordOf; // an existing item's record number, found at once in a large file
    for (ds.first(); !ds.eof(); ds.next())
        recordOf.insert(ds.field(u"ID")->asInteger(), ds.recNo());
    const QVariant kind = shell::GetSQLValue(QStringLiteral("select LB from HPHSFF where ID = 1"));
    // The new items' identifiers in one call: one round trip, not one per row.
    const qint64 newRows = std::count_if(m_checked.cbegin(), m_checked.cend(),
                                         [](const Row &row) { return row.existingId == 0; });
    // The call returns the first of a run of newRows identifiers, handed out one by one below: if
    // it returns 501 for three new rows, they get 501, 502 and 503.
    qint64 nextId = newRows > 0 ? cn.nextId(QStringLiteral("HP"), newRows) : 0;
    // the fields by name once, not once per row
    const QList<ItemColumn> &columns = itemColumns();
    QList<Field *> fieldOf;
    for (const ItemColumn &c : columns)
        fieldOf.append(ds.findField(QString::fromLatin1(c.field)));
    Field *const s1 = ds.field(u"S1"), *const purchasePrice = ds.field(u"JJ");
    const std::pair<qsizetype, Field *> startAtPurchasePrice[] = {{indexOf("JJJ"), ds.field(u"JJJ")},
                                                                  {indexOf("JQJ"), ds.field(u"JQJ")}};
    Field *const id = ds.field(u"ID"), *const costing = ds.field(u"HPHSFFID"),
                 *const kindField = ds.field(u"HPSXID");
    QList<Field *> inUse, zero;
    for (const char16_t *name : {u"ZT", u"IsMaterial", u"IsProduct"})
        inUse.append(ds.field(QStringView(name)));
    Field *const itmp = ds.field(u"ITMP");
    // every figure and flag the account set would store as zero, set so: the server then has no
    // stored value of a new row to send back
    for (const char16_t *name :
         {u"JJ", u"JJJ", u"JQJ", u"QCJQJ", u"QCJE", u"SX", u"XX", u"F1", u"F2", u"F3", u"XZBZ"})
        zero.append(ds.field(QStringView(name)));
    const qsizetype bhAt = indexOf("BH"), pmAt = indexOf("PM"), s1At = indexOf("S1"),
                    categoryAt = indexOf("HPLBID");
    // Leads from a code back to its row in the file, since an error from the server carries field
    // values and no row number. The keys are in lower case, as in check().
    QHash<QString, int> lineOfCode;
    lineOfCode.reserve(m_checked.size());
    for (const Row &row : std::as_const(m_checked)) {
        lineOfCode.insert(row.cells[bhAt].toLower(), row.line);
        const bool isNew = row.existingId == 0;
        if (isNew) {
            ds.append();
            id->setValue(nextId++);
            costing->setValue(1);
            kindField->setValue(kind);
            for (Field *f : std::as_const(inUse))
                f->setValue(true);
            itmp->setValue(0);
            for (Field *f : std::as_const(zero))
                f->setValue(0.0);
            ++result.inserted;
        } else {
            // The item was there during check() but not when the dataset was opened. The loop goes
            // on so that further deleted items are reported too; nothing has been sent yet.
            if (!recordOf.contains(row.existingId)) {
                result.refused.append({row.line, {}, QStringLiteral("这个货品刚被删除了")});
                continue;
            }
            ds.setRecNo(recordOf.value(row.existingId));
            ds.edit();
            ++result.updated;
        }
        bool changed = isNew;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const ItemColumn &c = columns[i];
            const QString &value = row.cells[i];
            // An empty cell leaves an existing item's value alone, and a new item keeps the
            // default set above.
            if (value.isEmpty())
                continue;
            Field *f =
                fieldOf[i] ? fieldOf[i] : ds.field(QString::fromLatin1(c.field)); // or says it is missing
            QVariant v = value;
            if (i == categoryAt)
                v = row.categoryCode;
            else if (c.number)
                v = numberOf(value).value_or(0);
            // Numbers are compared as numbers, so "1,200" equals a stored 1200 and causes no
            // update. A null field always counts as different, so a 0 in the file is still written
            // over it.
            const bool same = c.number ? !f->isNull() && f->asFloat() == v.toDouble()
                                       : !f->isNull() && f->asString() == v.toString();
            if (!same) {
                f->setValue(v);
                changed = true;
            }
        }
        // Takes back the count made when editing began, so the result's updated can be lower than
        // the preview's.
        if (!changed) { // as the account set has it: nothing to send
            ds.cancel();
            --result.updated;
            continue;
        }
        // Has to follow the loop over the cells, because the purchase price must be in its field
        // before it is copied. With 12.5 for JJ and no sale price, JJJ becomes 12.5; with no
        // purchase price either, it becomes the 0 set above.
        if (isNew) {
            if (row.cells[s1At].isEmpty())
                s1->setValue(shell::helpCode(row.cells[pmAt]));
            // Sale and issue prices start at the purchase price, as in the item dialog.
            for (const auto &[at, field] : startAtPurchasePrice)
                if (row.cells[at].isEmpty())
                    field->setValue(purchasePrice->value());
        }
        ds.post();
    }
    // Some items are gone, so the rows posted so far are dropped before anything is sent, and the
    // counts return as zero.
    if (!result.refused.isEmpty()) {
        ds.cancelUpdates();
        return {0, 0, result.refused};
    }
    // Every refused row is reported by its code; with none allowed, the server writes nothing.
    ds.hooks().onReconcileError = [&](ClientDataSet &, clientdata::UpdateError &e) {
        // An update that leaves the code unchanged may not have BH among its new values, so the
        // old values supply it. A code that is not in the hash gives row 0.
        const QString code = (e.newValues.contains(QStringLiteral("BH")) ? e.newValues : e.oldValues)
                                 .value(QStringLiteral("BH"))
                                 .toString();
        result.refused.append(
            {lineOfCode.value(code.toLower()), itemColumns().first().titles.first(), e.message});
        return clientdata::ReconcileAction::Skip;
    };
    ds.applyUpdates(0);
    if (!result.refused.isEmpty()) {
        ds.cancelUpdates();
        return {0, 0, result.refused};
    }
    return result;
}

} // namespace basedata
