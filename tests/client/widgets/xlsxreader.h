#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

// Reads back the first sheet of an .xlsx file: each cell's type, text and number format, and the
// column widths, so tests can tell a typed number from a text that looks like one.
struct XlsxCell {
    QString type;   // "n" number (also dates), "s" shared string, "inlineStr", "b" yes/no, ...
    QString text;   // the string, or the stored value as written
    QString format; // the number format code of its style, empty for General
};

struct XlsxSheet {
    bool ok = false;
    QMap<QString, XlsxCell> cells; // by reference: "A1"
    QMap<int, double> widths;      // by column, from 1
    XlsxCell cell(const QString &ref) const { return cells.value(ref); }
};

XlsxSheet readXlsx(const QString &fileName);

// One member of a zip file; empty when it is not there.
QByteArray zipMember(const QString &zipFile, const char *member);
