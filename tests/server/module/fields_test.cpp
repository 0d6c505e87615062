// Rows written straight from a statement into a reply carry the same bytes as the values built
// one by one: every pair of stored value and field type the fast writer handles, and the ones it
// hands back to the general conversion.
#include "common/cborout.h"
#include "common/utf8.h"
#include "common/wire.h"
#include "server/engine/sqliteconnection.h"
#include "server/module/fields.h"

#include <QCborStreamWriter>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using schema::FieldType;

// Three routes to the same bytes are compared: writing from the statement's current row, writing
// from a value already fetched, and building a CBOR value that Qt encodes. The last is the
// reference, so a shortcut that strays in either writer shows as a different hex string.
TEST(FieldsTest, ValuesWrittenFromTheStatementMatchTheBuiltValues)
{
    // Declared before the connection and so destroyed after it: the database is closed before its
    // folder is removed.
    QTemporaryDir dir;
    engine::SqliteConnection db(dir.filePath(QStringLiteral("f.db")),
                                engine::SqliteConnection::Open::CreateIfMissing);
    // Each literal is pasted into a select, so SQLite gives it its storage class: 0 is an integer,
    // '0' text, 12.0 a real. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour
    // through floating point would change it. The casts make text values out of raw bytes, whole
    // UTF-8 or not.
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
        // A select without a table gives one row of one column; the row stays current while every
        // type below reads its column 0.
        auto rows = db.query(QStringLiteral("select ") + QLatin1String(value));
        ASSERT_TRUE(rows->next());
        // Types are tried whether or not they suit the value, text as Integer or a blob as Date
        // included: 20 values, 10 types and 2 settings of byValue make 400 combinations.
        for (const FieldType type : types)
            for (const bool byValue : {false, true}) {
                module::Field f;
                f.type = type;
                f.byValue = byValue;
                // New buffers for every combination, since the writers put their output into the
                // array they are given.
                QByteArray fast, fromValue;
                wire::CborOut out(fast), outOfValue(fromValue);
                module::writeWire(out, f, *rows, 0);
                module::writeWire(outOfValue, f, rows->value(0)); // a row read ahead
                const QByteArray built = module::toWire(f, rows->value(0)).toCbor().toHex();
                EXPECT_EQ(fast.toHex(), built)
                    << value << " as type " << int(type) << (byValue ? " by value" : "");
                EXPECT_EQ(fromValue.toHex(), built) << value << " as type " << int(type)
                                                    << (byValue ? " by value" : "") << ", from its value";
            }
    }
}

// Feeds the same scalars to the writer and to Qt's encoder and compares the bytes.
TEST(FieldsTest, TheWriterEncodesHeadsAndScalarsAsQtDoes)
{
    // The integers stand on both sides of each change in head size: up to 23 fits the first byte,
    // 24 to 255 takes one more, up to 65535 two, then four, then eight. A negative n is stored as
    // -1 - n, so -25 becomes 24, the first to need the extra byte.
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
        // The last branch takes what is left, here the two booleans. A new kind of value in the
        // list needs its own branch, or toBool() would turn it into false.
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
    // A length of 300 no longer fits one byte, so the head is 79 01 2c: text with a two-byte
    // length.
    const QString long300 = QString(300, QLatin1Char('a'));
    QByteArray mine;
    wire::CborOut(mine).text(long300);
    EXPECT_EQ(mine.toHex(), QCborValue(long300).toCbor().toHex());
}

// Whether bytes are whole UTF-8 as Qt tells it, and the text they decode to as Qt decodes it.
static void expectUtf8AsQt(const QByteArray &b)
{
    // Qt's verdict is the reference for both functions. An ASSERT here leaves this helper only;
    // the caller goes on with its next input.
    const bool valid = QByteArrayView(b).isValidUtf8();
    ASSERT_EQ(wire::validUtf8(b), valid) << b.toHex().toStdString();
    // UTF-16 never needs more units than UTF-8 has bytes: three bytes become one unit, four become
    // two. The extra element gives empty input a real buffer too.
    std::vector<char16_t> out(size_t(b.size()) + 1);
    // A negative result reports bytes that are not whole UTF-8; otherwise it is the number of
    // units written, 0 for empty input.
    const qsizetype n = wire::decodeUtf8(b, out.data());
    ASSERT_EQ(n >= 0, valid) << b.toHex().toStdString();
    if (valid) {
        ASSERT_EQ(QStringView(out.data(), n), QString::fromUtf8(b)) << b.toHex().toStdString();
    }
}

TEST(FieldsTest, TextsAreToldWholeUtf8AndDecodedAsQtDoes)
{
    // The literals are measured up to their first zero byte, so none can hold one; the random
    // inputs below do. Some are split in two because a hex escape would swallow a following letter
    // such as a or b as another digit.
    const QByteArray cases[] = {
        "",
        "K001",
        "CS202306",                 // one block of ASCII
        "CS2023060001-abc",         // two
        "CS202306\xe4\xb8\xad",     // a character after a block
        "\xe4\xb8\xad\xe6\x96\x87", // characters only
        "abc\xe4\xb8\xad"
        "abcdefghijk",              // one inside the first block
        "abcdefghij\xe4\xb8",       // cut short at the end
        "abcdefgh\xc0\x80",         // an overlong form
        "abcdefghijklmnop\xff",     // a byte that never starts one
        "abc\xed\xa0\x80",          // a surrogate
        "\xef\xbf\xbd\xe1\x80\x80", // the fast three-byte form at its edges
        "\xe4\xb8",                 // cut short
        "a\xf0\x9f\x98\x80"
        "b",                    // a character past U+FFFF: two units
        "\xf4\x8f\xbf\xbf",     // the last one there is
        "\xee\x80\x80\xcf\x80", // a private one, then a two-byte one
    };
    for (const QByteArray &b : cases)
        expectUtf8AsQt(b);
    // and bytes at random, mostly near the edges of the forms
    std::mt19937 random(7);
    const quint8 edges[] = {0x00, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xdf,
                            0xe0, 0xe1, 0xec, 0xed, 0xee, 0xef, 0xf0, 0xf1, 0xf3, 0xf4, 0xf5, 0xff};
    // The generator's fixed seed gives the same inputs on each run, so a failure can be repeated.
    for (int i = 0; i < 200000; ++i) {
        // Lengths run from 0 to 11. The loop below fills every byte, three in four of them from
        // the edges.
        QByteArray b(int(random() % 12), Qt::Uninitialized);
        for (char &c : b)
            c = char(random() % 4 ? edges[random() % std::size(edges)] : quint8(random()));
        expectUtf8AsQt(b);
    }
}

// Each item is decoded by the stream reader and through Qt's value tree; both must give the same
// type and value, and the reader must stop right behind the item.
TEST(FieldsTest, ValuesReadFromTheStreamMatchTheValueTree)
{
    using Write = std::function<void(QCborStreamWriter &)>;
    // The returned function keeps its own copies of the tag and the inner writer, since it runs
    // after this call has ended. The tag must come directly before the item it marks.
    const auto tagged = [](quint64 tag, Write inner) -> Write {
        return [tag, inner](QCborStreamWriter &w) {
            w.append(QCborTag(tag));
            inner(w);
        };
    };
    const auto text = [](const char *t) -> Write {
        return [t](QCborStreamWriter &w) { w.append(QString::fromUtf8(t)); };
    };
    // The entries past max and past min do not fit a qint64, and the bad dates are no dates: for
    // these the two routes must agree on what they turn into.
    const std::vector<std::pair<const char *, Write>> items = {
        {"0", [](QCborStreamWriter &w) { w.append(qint64(0)); }},
        {"-1", [](QCborStreamWriter &w) { w.append(qint64(-1)); }},
        {"min", [](QCborStreamWriter &w) { w.append(std::numeric_limits<qint64>::min()); }},
        {"max", [](QCborStreamWriter &w) { w.append(std::numeric_limits<qint64>::max()); }},
        {"past max", [](QCborStreamWriter &w) { w.append(std::numeric_limits<quint64>::max()); }},
        {"past min",
         [](QCborStreamWriter &w) { w.append(QCborNegativeInteger(std::numeric_limits<quint64>::max())); }},
        {"double", [](QCborStreamWriter &w) { w.append(12.25); }},
        {"float", [](QCborStreamWriter &w) { w.append(1.5f); }},
        {"half", [](QCborStreamWriter &w) { w.append(qfloat16(2.5f)); }},
        {"text", text("采购入库")},
        {"empty text", text("")},
        {"bytes", [](QCborStreamWriter &w) { w.append(QByteArray("\x00\xff", 2)); }},
        {"true", [](QCborStreamWriter &w) { w.append(true); }},
        {"false", [](QCborStreamWriter &w) { w.append(false); }},
        {"null", [](QCborStreamWriter &w) { w.appendNull(); }},
        {"undefined", [](QCborStreamWriter &w) { w.appendUndefined(); }},
        {"date", tagged(wire::kTagDate, text("2026-01-05"))},
        {"bad date", tagged(wire::kTagDate, text("2026-02-30"))},
        {"date not text", tagged(wire::kTagDate, [](QCborStreamWriter &w) { w.append(qint64(5)); })},
        {"date-time", tagged(0, text("2026-01-05T08:30:00.000+08:00"))},
        {"bad date-time", tagged(0, text("yesterday"))},
        {"unix time", tagged(1, [](QCborStreamWriter &w) { w.append(qint64(1700000000)); })},
        {"other tag", tagged(40000, text("x"))},
        {"array",
         [](QCborStreamWriter &w) {
             // A nested container has to be left again completely, or the check for the 7 would
             // fail.
             w.startArray(1);
             w.append(qint64(1));
             w.endArray();
         }},
    };
    for (const auto &[name, write] : items) {
        QByteArray bytes, item;
        {
            QCborStreamWriter w(&bytes); // [item, 7]: the reader must stop before the 7
            w.startArray(2);
            write(w);
            w.append(qint64(7));
            w.endArray();
            // The same item without the array around it, as the value tree decodes one whole item.
            QCborStreamWriter alone(&item);
            write(alone);
        }
        QCborStreamReader r(bytes);
        ASSERT_TRUE(r.enterContainer());
        const QVariant streamed = wire::readValue(r);
        EXPECT_EQ(r.lastError(), QCborError::NoError) << name;
        EXPECT_TRUE(r.isInteger() && r.toInteger() == 7) << name << ": the reader is past the item";
        const QVariant built = wire::fromCbor(QCborValue::fromCbor(item));
        // QVariant compares numbers across types, so an integer 12 equals a double 12.0; the type
        // is therefore checked by itself.
        EXPECT_EQ(streamed.typeId(), built.typeId()) << name;
        EXPECT_EQ(streamed, built) << name;
    }
}
