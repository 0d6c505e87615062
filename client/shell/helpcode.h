#pragma once

#include <QString>
#include <QStringView>

namespace shell {

// The help code (助记码) of a name, as the item and staff dialogs fill S1 with it: at most five
// characters, one per character of the name. An ASCII character stays as it is; a Chinese
// character of GB2312 gives the upper-case initial of its pinyin (办公桌 → BGZ, A4纸张 → A4ZZ);
// anything else (a GBK character outside GB2312, a full-width symbol, a character GBK lacks)
// gives "V". First-level characters take their initial from where GB2312 places them (it orders
// them by reading); second-level ones from ICU's Han-Latin reading.
QString helpCode(QStringView name);

// The letter a GB2312 code (lead byte × 256 + trail byte) gives: 'A' to 'Z', or 'V'.
QChar helpCodeLetter(quint16 gbCode);

} // namespace shell
