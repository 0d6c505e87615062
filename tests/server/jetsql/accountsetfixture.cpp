#include "tests/server/jetsql/accountsetfixture.h"

#include "common/error.h"
#include "server/engine/postgresconnection.h"
#include "server/engine/sqliteconnection.h"
#include "server/store/accountstore.h"
#include "tests/support/pgtestcluster.h"

#include <gtest/gtest.h>

namespace {

const char *const kRows = R"(
insert into DQ(ID, MC) values (1, '华东'), (2, '华北');
insert into KH(ID, BH, MC, DQID, QMJE, YXJE, ZT) values
  (1, 'K001', '客户甲', 1, 800, 100, 0), (2, 'K002', '客户乙', 2, 0, 0, -1);
insert into GYS(ID, BH, MC, QMJE, YXJE, ZT) values
  (1, 'G001', '供应商甲', 500, 50, 0), (2, 'G002', 'Supplier B', 0, 0, 1);
insert into ZH(ID, MC, YHL, QCJE, QMJE) values (1, '现金', 0, 1000, 1000), (2, '工行', 1, 500, 450);
insert into SFKFS(ID, MC, ZHID) values (1, '现金', 1);
insert into CK(ID, XH, MC, F1) values (1, 1, '一号仓', 1), (2, 2, '二号仓', 1), (3, 3, '三号仓', 2);
insert into Pub_ItemType(ItemType, TypeName, ParentCode) values (1, '五金', 0);
insert into HP(ID, BH, PM, DW, HPLBID, JJ, JJJ, JQJ, ZT) values
  (1, 'A001', '螺丝', '个', 1, 5, 6, 7, 0), (2, 'A002', '螺母', '个', 1, 2.5, 3, 2, 1),
  (3, 'B001', 'bolt', 'pc', 1, 1, 1, 1, -1);
insert into HPKC(HPID, CKID, QCS, JCS) values
  (1, 1, 0, 10), (1, 2, 0, 0), (1, 3, 0, 0), (2, 1, 0, 20), (2, 2, 0, 5), (2, 3, 0, 0), (3, 1, 0, 0),
  (3, 2, 0, 0), (3, 3, 0, 0);
insert into CGSHZB(ID, DJBH, RQ, GYSID, CKID, CGLX, FPLX, SFKFSID, ZHID, JE, YFJE, uFlag) values
  (5, 'CS2008010001', '2008-01-15', 1, 1, 2, 1, 1, 1, 100, 50, 1),
  (6, 'CS2008010003', '2008-01-31 00:00:00', 2, 2, 1, 3, 0, 2, 50, 0, 1),
  (9, 'CS2008010002', '2008-01-31 08:00:00', 1, 1, 2, 1, 1, 1, 10, 0, 0),
  (14, 'CS2008010004', '2008-01-25', 1, 1, 2, 1, 1, 1, 60, 0, 1),
  (-1, '期初应付', NULL, 1, 0, 0, 0, 0, 0, 200, 0, 0);
insert into CGSH(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) values
  (5, 1, '2008-01-15', 1, 1, 2, 5, 17), (5, 2, '2008-01-15', 1, 1, 3, 5, 0),
  (5, 3, '2008-01-15', 1, 2, 4, 2.5, 0),
  (6, 1, '2008-01-31', 2, 3, 10, 1, 0);
insert into CGFKZB(ID, DJBH, RQ, GYSID, JE, uFlag) values (7, 'FK2008010001', '2008-01-20', 1, 50, 1);
insert into CGFK(ZBID, HH, DDID, JE) values (7, 1, 5, 30), (7, 2, 5, 20);
insert into CGTHZB(ID, DJBH, RQ, GYSID, CKID, THLX, JE, uFlag) values
  (12, 'CT2008010001', '2008-01-20', 1, 1, 2, 5, 1);
insert into CGTH(ZBID, HH, RQ, CKID, HPID, SL, DJ, NSL) values (12, 1, '2008-01-20', 1, 1, 1, 5, 17);
insert into XSKDZB(ID, DJBH, RQ, KHID, CKID, XSLX, ZHID, SKQX, JE, YSJE, uFlag) values
  (8, 'XS2008010001', '2008-01-10', 1, 1, 2, 1, 30, 80, 0, 1),
  (13, 'XS2008010002', '2008-01-05', 1, 1, 1, 1, 0, 40, 0, 1);
insert into XSKD(ZBID, HH, RQ, CKID, HPID, SL, DJ, SRCNO, SRCSEQ) values
  (8, 1, '2008-01-10', 1, 1, 4, 20, 'XD2008010001', 1);
insert into XSDDZB(ID, DJBH, RQ, KHID, JE, uFlag) values (11, 'XD2008010001', '2008-01-08', 1, 125, 1);
insert into XSDD(ZBID, HH, RQ, HPID, SL, DJ, DJBH) values
  (11, 1, '2008-01-08', 1, 10, 10, 'XD2008010001'), (11, 2, '2008-01-08', 2, 5, 5, 'XD2008010001');
insert into QTKCBDLX(ID, MC, RKL, THBZ) values (1, '报废', 0, 1);
insert into QTKCBDZB(ID, DJBH, RQ, CKID, QTKCBDLXID, CRLX, uFlag) values
  (15, 'QB2008010001', '2008-01-18', 1, 1, 1, 1);
insert into QTKCBD(ZBID, HH, RQ, CKID, CRLX, HPID, SL, DJ, THSL) values
  (15, 1, '2008-01-18', 1, 1, 1, 10, 5, 4), (15, 2, '2008-01-18', 1, 1, 1, 3, 5, 0);
insert into CHTJZB(ID, DJBH, RQ) values (16, 'TJ2008010001', '2008-01-19');
insert into CHTJ(ZBID, HH, RQ, HPID, SL, JDJ, DJ) values
  (16, 1, '2008-01-19', 1, 0, 5, 6), (16, 2, '2008-01-19', 1, 0, 6, 7);
insert into YG(ID, BH, XM, BMID, CSRQ, HF, LZ, YWYBZ) values (1, 'Y001', '张三', 1, '1980-03-05', 1, 0, -1);
insert into Inv_Itemlist(RQ, BillType, Flag, DJBH, HPID, HH, SL, DJ, JE, CKID) values
  ('2008-01-15', 'CS', 1, 'CS2008010001', 1, 1, 2, 5, 10, 1),
  ('2008-01-15', 'CS', 1, 'CS2008010001', 1, 2, 3, 5, 15, 1),
  ('2008-01-10', 'XS', -1, 'XS2008010001', 1, 1, 4, 20, 80, 1),
  ('2008-02-01', 'CS', 1, 'CS2008020009', 1, 1, 100, 5, 500, 1);
)";

QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 12);
    return v.toString();
}

QString collect(engine::Cursor &c, const QString &columns)
{
    std::vector<int> pick;
    if (columns.isEmpty()) {
        for (int i = 0; i < c.columnCount(); ++i)
            pick.push_back(i);
    } else {
        for (const QString &name : columns.split(QLatin1Char(','))) {
            int found = -1;
            for (int i = 0; i < c.columnCount() && found < 0; ++i)
                if (c.columnName(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                    found = i;
            if (found < 0)
                throw common::Error(QStringLiteral("no result column named %1").arg(name));
            pick.push_back(found);
        }
    }
    QStringList rows;
    while (c.next()) {
        QStringList values;
        for (int i : pick)
            values << valueText(c.value(i));
        rows << values.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

} // namespace

// The account set on PostgreSQL, made once per program.
const QString &postgresAccountSet()
{
    static const QString conninfo = [] {
        const QString c = pgtest::createDatabase();
        engine::PostgresConnection db(c);
        store::buildAccountSet(db, QStringLiteral("测试公司"), false);
        db.executeScript(QString::fromUtf8(kRows));
        return c;
    }();
    return conninfo;
}

AccountSetFixture::AccountSetFixture(engine::Dialect dialect)
    : m_dialect(dialect)
    , m_translator(dialect)
{
    jetsql::registerSqliteSupport();
    if (dialect == engine::Dialect::Postgres) {
        m_db = std::make_unique<engine::PostgresConnection>(postgresAccountSet());
        m_db->begin();
        return;
    }
    m_db = std::make_unique<engine::SqliteConnection>(m_dir.filePath(QStringLiteral("QxData.db")),
                                                      engine::SqliteConnection::Open::CreateIfMissing);
    store::buildAccountSet(*m_db, QStringLiteral("测试公司"), false);
    m_db->executeScript(QString::fromUtf8(kRows));
}

AccountSetFixture::~AccountSetFixture()
{
    if (m_dialect == engine::Dialect::Postgres)
        m_db->rollback();
}

// On PostgreSQL a failed statement spoils the fixture's transaction unless it ran in a savepoint.
template <typename F> auto guarded(engine::Connection &db, F &&run)
{
    if (db.dialect() != engine::Dialect::Postgres)
        return run();
    engine::Savepoint sp(db, QStringLiteral("statement"));
    auto result = run();
    sp.release();
    return result;
}

QString AccountSetFixture::rows(const QString &jetSql, const QString &columns)
{
    const jetsql::Translation t = m_translator.translate(jetSql);
    return guarded(*m_db, [&] {
        auto cursor = m_db->query(t.sql);
        return collect(*cursor, columns);
    });
}

qint64 AccountSetFixture::exec(const QString &jetSql)
{
    const jetsql::Translation t = m_translator.translate(jetSql);
    return guarded(*m_db, [&] {
        m_db->execute(t.sql);
        return m_db->changes();
    });
}

QString AccountSetFixture::native(const QString &sql)
{
    return guarded(*m_db, [&] {
        auto cursor = m_db->query(sql);
        return collect(*cursor, {});
    });
}
