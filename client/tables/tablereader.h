#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Tables read from files without windows: the cells of a .csv or of the first sheet of an .xlsx,
// as texts, row by row, for the imports.
namespace tables {

// The rows of the file, by its extension (.xlsx, or .csv and .txt as comma-separated values): row
// i of the list is row i + 1 of the file, empty rows kept, so that a message can name the row.
// Throws common::Error when the file cannot be read or is not of its kind.
// A .csv file's encoding: found by itself (decodeText), or as the user says when that guess fails.
enum class CsvEncoding { Auto, Utf8, Gb18030 };
QList<QStringList> readTableFile(const QString &fileName, CsvEncoding encoding = CsvEncoding::Auto);

// Text of a file of unknown encoding: UTF-8 (with or without a byte-order mark) when the bytes are
// valid UTF-8, otherwise GB18030 (which holds GBK), as older tools write.
QString decodeText(const QByteArray &bytes);

// Comma-separated values: quoted fields with doubled quotes and line breaks inside, CR LF or LF.
QList<QStringList> parseCsv(const QString &text);

// The first sheet of an .xlsx workbook: numbers as their stored text ("12.5"), yes/no as 1 or 0,
// shared and inline strings as their text.
QList<QStringList> readXlsxRows(const QString &fileName);

} // namespace tables
