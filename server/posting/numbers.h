#pragma once

#include <QString>
#include <QVariant>

// How postings read field values and write numbers into statement text.
namespace posting {

// Text to number as the postings read it: every ',' removed; empty or unreadable text gives 0.
double textToFloat(const QString &text);

// A field's value as a number: unassigned or null gives 0, text is read with textToFloat.
double number(const QVariant &v);

// A field's value as an identifier (ID, HPID, ZHID, ...): unassigned or null gives 0.
qint64 identifier(const QVariant &v);

// A number as statement text: plain decimal notation, '.' as separator, at most 15 significant
// digits, no exponent, no decimal part for an integer.
QString numberText(double v);
inline QString numberText(qint64 v) { return QString::number(v); }

// A number as a value bound to a statement's `?`: the value its numberText stands for, so that
// a bound statement computes exactly what the same statement with the number written in did.
QVariant numberValue(double v);
inline QVariant numberValue(qint64 v) { return QVariant(v); }

// Rounds to `places` decimals, half away from zero on the number's 15-digit decimal form, as
// formatting with "0.000" and reading the text back does: R(1.23456) = 1.235, R(2.0005) = 2.001.
double roundDecimals(double x, int places = 3);

// A text as statement text: in single quotes, a quote inside doubled.
QString textLiteral(const QString &text);

// True when two amounts or quantities are the same for posting purposes.
inline bool sameAmount(double a, double b) { return qAbs(a - b) < 1e-9; }

} // namespace posting
