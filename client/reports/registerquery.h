#pragma once

#include "client/catalogue/windowkind.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace reports {

// The register of documents of a register kind as it lists them: dated or of every date, of a
// status, in an order. statusWhere is the status tab's condition (" and uFlag=1"; empty for all).
struct RegisterQuery {
    bool dated = true;
    QDate from, to;
    QString statusWhere = {};
    QString order = QStringLiteral("Z.DJBH");
    bool descending = false;
};
QString registerStatement(const catalogue::WindowKind &kind, const RegisterQuery &query);
// One row of the sums of the fields over every row of a register statement (its order dropped).
QString registerTotalsStatement(QString statement, const QStringList &fields);

} // namespace reports
