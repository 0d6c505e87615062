#pragma once

#include "client/catalogue/gridcolumn.h"

#include <QColor>

namespace widgets {

using catalogue::FooterKind;
using catalogue::GridColumn;

// A colour given as the classic 0x00BBGGRR integer of the window settings (15724519 is the footer
// colour of the lists).
inline QColor fromTColor(int bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

} // namespace widgets
