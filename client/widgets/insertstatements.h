#pragma once

#include "client/widgets/gridexporter.h"

#include <QString>
#include <QStringList>

namespace clientdata {
class ClientDataSet;
}

namespace widgets {

// The text export of the base-data lists: every row of a dataset (read with "select * from"
// the table) as one entry "insert into T(A,B) \r\nValues(1,'x') \r\n". Null values are written
// Null; text, date and date-time values in single quotes with every quote inside doubled; long
// values (memo, blob) null; numbers and yes/no values as their plain text.
QStringList insertStatements(clientdata::ClientDataSet &ds, const QString &tableName);

// The entries saved one after another, each followed by a line break; throws common::Error
// when the file cannot be written.
void writeInsertStatements(clientdata::ClientDataSet &ds, const QString &tableName, const QString &fileName,
                           TextEncoding encoding = TextEncoding::Utf8);

} // namespace widgets
