#include "client/data/rowstore.h"
#include "common/cborout.h"
#include "common/wire.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace clientdata;
using schema::FieldType;

namespace {

// A value reads back as it was written: the same type and the same value (null as null).
void expectSame(const QVariant &got, const QVariant &want)
{
    if (!want.isValid() || want.isNull()) {
        EXPECT_TRUE(!got.isValid() || got.isNull()) << got.toString().toStdString();
        return;
    }
    EXPECT_EQ(got.typeId(), want.typeId()) << want.toString().toStdString();
    EXPECT_EQ(got, want) << got.toString().toStdString() << " != " << want.toString().toStdString();
}

} // namespace

// Every kind of value in every kind of column, written in the first row while others follow, so
// that a text of a new length cannot take its place in the column's buffer.
TEST(RowStore, ReadsBackEveryValueAsWritten)
{
    const QDateTime local(QDate(2031, 3, 4), QTime(5, 6, 7, 890));
    const QDateTime utc(QDate(2031, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
    const struct Case {
        FieldType type;
        QVariant value;
    } cases[] = {
        {FieldType::Integer, QVariant(qint64(-9007199254740993))},
        {FieldType::Integer, QVariant()},
        {FieldType::Integer, QVariant(QStringLiteral("not a number"))}, // kept aside as text
        {FieldType::SmallInt, QVariant(int(7))},                        // another integer type
        {FieldType::Float, QVariant(12.345)},
        {FieldType::Float, QVariant(-0.0)},
        {FieldType::Date, QVariant(QDate(2031, 12, 31))},
        {FieldType::Date, QVariant(QDate())}, // an invalid date is no null
        {FieldType::DateTime, QVariant(local)},
        {FieldType::DateTime, QVariant(utc)},
        {FieldType::Boolean, QVariant(true)},
        {FieldType::Boolean, QVariant(false)},
        {FieldType::Text, QVariant(QStringLiteral("货品名称"))},
        {FieldType::Text, QVariant(QString())},
        {FieldType::Text, QVariant(QStringLiteral("a much longer text than the one before it"))},
        {FieldType::Memo, QVariant(QStringLiteral("备注"))},
        {FieldType::Blob, QVariant(QByteArray("\0\1\2", 3))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        RowStore s;
        s.reset({c.type, FieldType::Text});
        for (int i = 0; i < 3; ++i) {
            const int row = s.appendRow();
            s.setValue(row, 1, QStringLiteral("row %1").arg(row));
            if (c.type == FieldType::Text)
                s.setValue(row, 0, QStringLiteral("abc"));
        }
        s.setValue(0, 0, c.value);
        expectSame(s.value(0, 0), c.value);
        std::vector<QVariant> row(2);
        s.readRow(0, row.data());
        expectSame(row[0], c.value);
        // the neighbours are untouched, and a value written again over one kept aside reads back
        EXPECT_EQ(s.value(1, 1).toString(), QStringLiteral("row 1"));
        s.setValue(0, 0, QVariant());
        expectSame(s.value(0, 0), QVariant());
        s.setValue(0, 0, c.value);
        expectSame(s.value(0, 0), c.value);
        // and it goes on the wire as its value would
        for (int r = 0; r < 2; ++r) {
            QByteArray straight, viaValue;
            wire::CborOut a(straight), b(viaValue);
            s.writeValue(a, r, 0);
            wire::writeValue(b, s.value(r, 0));
            EXPECT_EQ(straight.toHex(), viaValue.toHex()) << "row " << r;
        }
    }
}

TEST(RowStore, TextsOfTheLastRowGrowInPlaceAndNumbersSum)
{
    RowStore s;
    s.reset({FieldType::Text, FieldType::Float, FieldType::Integer});
    for (int i = 0; i < 1000; ++i) {
        const int row = s.appendRow();
        s.setValue(row, 0, QString());
        s.setValue(row, 0, QStringLiteral("行%1").arg(i));
        s.setValue(row, 1, i + 0.5);
        s.setValue(row, 2, qint64(i));
    }
    double sum = 0;
    for (int i = 0; i < s.rowCount(); ++i) {
        EXPECT_EQ(s.value(i, 0).toString(), QStringLiteral("行%1").arg(i));
        sum += s.number(i, 1) + s.number(i, 2);
    }
    EXPECT_DOUBLE_EQ(sum, 1000 * 999.0 + 500);
    s.setValue(10, 0, QStringLiteral("行10 changed"));
    EXPECT_EQ(s.value(10, 0).toString(), QStringLiteral("行10 changed"));
    EXPECT_EQ(s.value(11, 0).toString(), QStringLiteral("行11"));
}

// Texts of rows being filled, straight from UTF-8; an earlier row or a column of another kind is
// written the other way, and bytes that are not UTF-8 leave the cell null.
TEST(RowStore, TextsOfTheRowBeingFilledGoInFromUtf8)
{
    RowStore s;
    s.reset({FieldType::Text, FieldType::Integer});
    const int first = s.appendRow();
    EXPECT_EQ(s.setTextUtf8(first, 0, "CS0001 \xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80"),
              RowStore::Put::Done);
    const int second = s.appendRow();
    EXPECT_EQ(s.setTextUtf8(second, 0, ""), RowStore::Put::Done);
    EXPECT_EQ(s.setTextUtf8(first, 0, "late"), RowStore::Put::Elsewhere);
    EXPECT_EQ(s.setTextUtf8(second, 1, "7"), RowStore::Put::Elsewhere);
    const int third = s.appendRow();
    EXPECT_EQ(s.setTextUtf8(third, 0, "abc\xc0\x80"), RowStore::Put::Invalid);
    EXPECT_EQ(s.setTextUtf8(s.appendRow(), 0, "after"), RowStore::Put::Done);
    EXPECT_EQ(s.value(first, 0).toString(),
              QString::fromUtf8("CS0001 \xe4\xb8\xad\xe6\x96\x87\xf0\x9f\x98\x80"));
    EXPECT_EQ(s.value(second, 0).toString(), QString());
    EXPECT_FALSE(s.value(second, 0).isNull());
    EXPECT_TRUE(s.value(third, 0).isNull());
    EXPECT_EQ(s.value(3, 0).toString(), QStringLiteral("after"));
}
