// Rows written straight from a statement into a reply carry the same bytes as the values built
// one by one: every pair of stored value and field type the fast writer handles, and the ones it
// hands back to the general conversion.
#include "common/cborout.h"
#include "server/engine/sqliteconnection.h"
#include "server/module/fields.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <limits>

using schema::FieldType;

TEST(FieldsTest, ValuesWrittenFromTheStatementMatchTheBuiltValues)
{
    QTemporaryDir dir;
    engine::SqliteConnection db(dir.filePath(QStringLiteral("f.db")),
                                engine::SqliteConnection::Open::CreateIfMissing);
    const char *stored[] = {"NULL",
                            "0",
                            "1",
                            "-7",
                            "9007199254740993",
                            "3.25",
                            "-0.5",
                            "12.0",
                            "'text'",
                            "'中文名称'",
                            "''",
                            "'0'",
                            "'2026-01-05'",
                            "'2026-01-05 08:30:00'",
                            "'2026-02-30'",
                            "'12.5'",
                            "x'00ff'",
                            "x'c328'",
                            "CAST(x'e4b8ad' AS TEXT)",
                            "CAST(x'ff41' AS TEXT)"};
    const FieldType types[] = {FieldType::Integer, FieldType::SmallInt, FieldType::Float, FieldType::Decimal,
                               FieldType::Text,    FieldType::Memo,     FieldType::Date,  FieldType::DateTime,
                               FieldType::Boolean, FieldType::Blob};
    for (const char *value : stored) {
        auto rows = db.query(QStringLiteral("select ") + QLatin1String(value));
        ASSERT_TRUE(rows->next());
        for (const FieldType type : types)
            for (const bool byValue : {false, true}) {
                module::Field f;
                f.type = type;
                f.byValue = byValue;
                QByteArray fast;
                wire::CborOut out(fast);
                module::writeWire(out, f, *rows, 0);
                EXPECT_EQ(fast.toHex(), module::toWire(f, rows->value(0)).toCbor().toHex())
                    << value << " as type " << int(type) << (byValue ? " by value" : "");
            }
    }
}

TEST(FieldsTest, TheWriterEncodesHeadsAndScalarsAsQtDoes)
{
    const QCborValue values[] = {QCborValue(0),
                                 QCborValue(23),
                                 QCborValue(24),
                                 QCborValue(255),
                                 QCborValue(256),
                                 QCborValue(65535),
                                 QCborValue(65536),
                                 QCborValue(qint64(1) << 40),
                                 QCborValue(-1),
                                 QCborValue(-25),
                                 QCborValue(std::numeric_limits<qint64>::min()),
                                 QCborValue(std::numeric_limits<qint64>::max()),
                                 QCborValue(1.5),
                                 QCborValue(QCborValue::Null),
                                 QCborValue(true),
                                 QCborValue(false)};
    for (const QCborValue &v : values) {
        QByteArray mine;
        wire::CborOut out(mine);
        if (v.isInteger())
            out.integer(v.toInteger());
        else if (v.isDouble())
            out.real(v.toDouble());
        else if (v.isNull())
            out.null();
        else
            out.boolean(v.toBool());
        EXPECT_EQ(mine.toHex(), v.toCbor().toHex());
    }
    const QString long300 = QString(300, QLatin1Char('a'));
    QByteArray mine;
    wire::CborOut(mine).text(long300);
    EXPECT_EQ(mine.toHex(), QCborValue(long300).toCbor().toHex());
}
