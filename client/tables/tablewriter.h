#pragma once

#include "client/tables/table.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Tables as files without windows: comma-separated values and Excel workbooks, for the grids'
// export and the command-line client alike.
namespace tables {

// How text files are written: UTF-8 with a byte-order mark by default, so that spreadsheet
// programs show Chinese; GBK for programs that want the old code page.
enum class TextEncoding { Utf8Bom, Utf8, Gbk };

// Text in the encoding, with the byte-order mark where it has one; throws common::Error when the
// encoding is not available.
QByteArray encodeText(const QString &text, TextEncoding encoding);

// A value as a file holds it for other programs: numbers plain ("1234.5", never "1,234.50"),
// dates ISO ("2026-01-05", "2026-01-05T08:30:00"; a date-time at midnight as its date), yes/no 1
// or 0, null empty.
QString plainText(const QVariant &value);

// A CSV field: quoted when it holds a comma, a quote, a line break or leading or trailing spaces.
QString csvField(const QString &text);

// The table as CSV lines (titles, rows, footer, notes), each ended by CR LF, values plain.
QString csvText(const Table &table);

// Writes the bytes in place of the file only once all are written; throws common::Error with the
// file system's text.
void writeFileAtomically(const QString &fileName, const QByteArray &bytes);

void writeCsv(const Table &table, const QString &fileName, TextEncoding encoding = TextEncoding::Utf8Bom);

// An Excel workbook of one sheet: the titles bold and centred, numbers and dates as typed cells in
// the columns' number formats, texts as texts, the footer row bold, the columns' widths. It is
// written beside the file and put in its place when whole, so a failure leaves a file of that name
// as it was; throws common::Error when it cannot be written. `step` is called before each row;
// when it answers false nothing is written and the answer is false.
bool writeXlsx(const Table &table, const QString &fileName, const std::function<bool(int row)> &step = {});

// A document's workbook: the title over rows 1 and 2 merged across the lines' columns, centred in
// 黑体; the header rows from row 3; the line titles below them (two rows when a title has two
// levels: equal upper levels of adjacent columns merged, a one-level title spanning both rows);
// the lines with numbers and dates as typed cells and a zero as an empty cell; the footer; thin
// borders around titles, lines and footer; every column as wide as its texts. Written beside the
// file and put in its place when whole; throws common::Error when it cannot be written.
void writeDocumentXlsx(const DocumentSheet &document, const QString &fileName);

// The Excel number format of a client picture ("#,0.00" → "#,##0.00"). Pictures whose decimals are
// all optional give a format for whole values without the point: Excel would show 12 as "12.".
QString excelNumberFormat(const QString &picture, bool whole);

} // namespace tables
